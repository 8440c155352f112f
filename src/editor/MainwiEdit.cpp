// The frame's editing commands on the active document's text area.
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

namespace {

// The text area of the active document, or null with none open.
TVelmoMemo* ActiveMemo(TMainFormVelmora16* frame)
{
    // Asked for afresh on each command and not kept, because the active window can change or close
    // between two commands.
    TMDIChild* child = frame->ActiveMDIChild();
    return child ? child->Memo1 : nullptr;
}

} // namespace

// With no document open the memo is null and these commands do nothing, so they may run whatever
// the enabled state of their controls is.
void TMainFormVelmora16::N12Click() { if (auto* m = ActiveMemo(this)) m->Undo(); }
void TMainFormVelmora16::Redo1Click() { if (auto* m = ActiveMemo(this)) m->Redo(); }
void TMainFormVelmora16::CutItemClick() { if (auto* m = ActiveMemo(this)) m->CutToClipboard(); }
void TMainFormVelmora16::CopyItemClick() { if (auto* m = ActiveMemo(this)) m->CopyToClipboard(); }
void TMainFormVelmora16::PasteItemClick() { if (auto* m = ActiveMemo(this)) m->PasteFromClipboard(); }
void TMainFormVelmora16::CutBtnClick() { if (auto* m = ActiveMemo(this)) m->CutToClipboard(); }
void TMainFormVelmora16::CopyBtnClick() { if (auto* m = ActiveMemo(this)) m->CopyToClipboard(); }
void TMainFormVelmora16::PasteBtnClick() { if (auto* m = ActiveMemo(this)) m->PasteFromClipboard(); }
void TMainFormVelmora16::N4Click() { if (auto* m = ActiveMemo(this)) m->SelectAll(); }
void TMainFormVelmora16::SpeedButton7Click() { N4Click(); }

// Toggles one style in the memo, then sets both controls from the style the memo reports at the
// caret, so they show the result and not a guess. The bit number serves twice: it picks the toggle
// and it is the shift into CaretStyle().
void TMainFormVelmora16::ToggleStyle(int bit, QToolButton* button, QAction* item)
{
    TVelmoMemo* m = ActiveMemo(this);
    if (!m) return;
    switch (bit) {
    case 0: m->ToggleBold(); break;
    case 1: m->ToggleItalic(); break;
    default: m->ToggleUnderline(); break;
    }
    // With bit 1 and a CaretStyle() of 6 (binary 110) the shift gives 3 and the mask 1, so the
    // control is checked; with 5 (binary 101) they give 2 and 0, so it is not.
    button->setChecked((m->CaretStyle() >> bit) & 1);
    item->setChecked((m->CaretStyle() >> bit) & 1);
}

// The numbers must match both the switch in ToggleStyle and the bit order of CaretStyle().
void TMainFormVelmora16::N23Click() { ToggleStyle(0, SpeedBtnBold, N23); }
void TMainFormVelmora16::N24Click() { ToggleStyle(1, SpeedBtnItalic, N24); }
void TMainFormVelmora16::N22Click() { ToggleStyle(2, SpeedBtnUn, N22); }
void TMainFormVelmora16::SpeedBtnBoldClick() { N23Click(); }
void TMainFormVelmora16::SpeedBtnItalicClick() { N24Click(); }
void TMainFormVelmora16::SpeedBtnUnClick() { N22Click(); }

void TMainFormVelmora16::N9Click()
{
    TVelmoMemo* m = ActiveMemo(this);
    if (!m) return;
    // Decided from the mark, which is frame-wide; the pitch belongs to one document.
    TMemoFont font = m->Font();
    if (N9->isChecked()) {
        // The font is a local copy in which just the pitch changes, so name, size, style and
        // colour go back through SetFont as they were.
        font.Pitch = TFontPitch::fpVariable;
        m->SetFont(font);
        N9->setChecked(false);
    } else {
        font.Pitch = TFontPitch::fpFixed;
        m->SetFont(font);
        N9->setChecked(true);
    }
    // Copied from the item after either branch, so the two agree whether the menu or the button
    // started the command.
    SpeedButton3->setChecked(N9->isChecked());
}

void TMainFormVelmora16::SpeedButton3Click() { N9Click(); }

void TMainFormVelmora16::N11Click()
{
    TVelmoMemo* m = ActiveMemo(this);
    if (!m) return;
    // The mark chooses the option set and flips with it. The mark is one for the frame, while the
    // options go to the active document alone.
    if (N11->isChecked()) {
        m->SetOptions(kMemoOptionsNoIndent);
        N11->setChecked(false);
    } else {
        m->SetOptions(kMemoOptionsAutoIndent);
        N11->setChecked(true);
    }
}

void TMainFormVelmora16::N36Click()
{
    // Needs no document, since the switch is shared by all document windows. The mark is then set
    // from the stored value, which keeps the two equal.
    ChildWin::PseudoGraph = !N36->isChecked();
    N36->setChecked(ChildWin::PseudoGraph);
}

void TMainFormVelmora16::N27Click()
{
    TVelmoMemo* m = ActiveMemo(this);
    if (!m) return;
    // Every display line, also beyond 32,767.
    m->Lines.Delete(m->CaretLine());
}
