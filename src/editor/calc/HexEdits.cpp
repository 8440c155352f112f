/*
 * Turns Qt's key, focus, mouse and clipboard events into questions for the checks in HexConv.h and
 * edits only when the answer is yes. A key press goes through two steps: Insert and Delete are
 * judged as keys, then whatever character TypedChar derives is judged as a byte. A filter sets a
 * refused key to 0, and the editing call follows only for one that survives. Base, bounds and
 * Validate sit in rules_; changing one of them reads the number back from the text and writes it
 * again, clamped. SetText and SetValue do not pass through the filters.
 */
#include "editor/calc/HexEdits.h"

#include "common/platform/CodePages.h"
#include "common/ui/Text.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace HexEdits {

// Ctrl with a letter gives the letter's place in the alphabet: Ctrl+C is 3, Ctrl+V is 22, Ctrl+X
// is 24. Ctrl and Alt together pass both early tests on purpose, since AltGr arrives that way on
// Windows and types ordinary characters.
std::optional<int> TypedChar(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers mods = e.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int key = e.key();
    if (alt && !ctrl) return std::nullopt;
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
        if (key == Qt::Key_Backspace) return 127;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return 10;
        return std::nullopt;
    }
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return std::nullopt;  // a key, not a character, on Windows
    default: break;
    }
    const QString text = e.text();
    if (text.isEmpty()) return std::nullopt;
    const char16_t u = text.at(0).unicode();
    if (u < 0x20) return int(u);
    const int b = CodePages::UnicodeToAnsi(u);
    return b < 0 ? -1 : b;
}

} // namespace HexEdits

using namespace HexEdits;

THexEdit::THexEdit(QWidget* parent) : QLineEdit(parent)
{
    // The edit acts on keys only through the filters: no menu, drop or input method around them.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetValue(0);
}

std::int32_t THexEdit::GetValue() const { return StrToValue(Text()); }

void THexEdit::SetValue(std::int32_t value) { SetText(ValueToStr(ClampValue(value))); }

void THexEdit::SetNumBase(TEditBase base)
{
    // Read before the base changes, or the old digits would be taken in the new base: hex "10" is
    // 16 and has to become "16" in decimal.
    const std::int32_t value = GetValue();
    rules_.NumBase = base;
    SetValue(value);
}

void THexEdit::SetMinValue(std::int32_t value)
{
    // A bound below 0 is stored as 0; the rerender then applies the new bound to the number
    // already shown.
    rules_.MinValue = value < 0 ? 0 : value;
    Rerender();
}

void THexEdit::SetMaxValue(std::int32_t value)
{
    rules_.MaxValue = value < 0 ? 0 : value;
    Rerender();
}

void THexEdit::SetValidate(bool value)
{
    rules_.Validate = value;
    Rerender();
}

std::string THexEdit::Text() const
{
    std::string t = ui::ToAnsi(text());
    if (t.size() > MaxTextLength) t.resize(MaxTextLength);
    return t;
}

void THexEdit::SetText(std::string_view t)
{
    setText(ui::FromAnsi(t.substr(0, std::min(t.size(), MaxTextLength))));
}

TEditState THexEdit::State() const
{
    TEditState s;
    s.Text = Text();
    // selectionStart() is -1 when nothing is selected, so the caret takes its place.
    s.SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
    s.SelLength = int(selectedText().size());
    return s;
}

bool THexEdit::IsValidChar(char key) const { return HexEdits::IsValidChar(rules_, State(), key); }

std::optional<std::string> THexEdit::ClipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    std::string clip = ui::ToAnsi(data->text());
    if (clip.size() > MaxTextLength) clip.resize(MaxTextLength);
    return clip;
}

bool THexEdit::CanPaste() const { return HexEdits::CanPaste(rules_, State(), ClipboardText()); }

void THexEdit::PasteClipboard()
{
    // What CanPaste judged: the first 255 characters, through the Windows-1251 table.
    if (isReadOnly()) return;
    // insert() replaces the selection and asks no check, so a paste has to pass one of the filters
    // before it comes here.
    if (std::optional<std::string> clip = ClipboardText()) insert(ui::FromAnsi(*clip));
}

bool THexEdit::CanCut() const { return HexEdits::CanCut(rules_, State()); }

bool THexEdit::CanDelete() const { return HexEdits::CanDelete(rules_, State()); }

void THexEdit::FilterKeyDown(std::uint16_t& key, TShiftState shift) { HexEdits::FilterKeyDown(*this, key, shift); }

// Passing the edit itself, not just its rules, lets a descendant's IsValidChar decide.
void THexEdit::FilterKeyPress(char& key) { HexEdits::FilterKeyPress(*this, key); }

void THexEdit::keyPressEvent(QKeyEvent* e)
{
    // Key-down step: only Insert and Delete are ever refused.
    const Qt::KeyboardModifiers mods = e->modifiers();
    TShiftState shift = 0;
    if (mods & Qt::ShiftModifier) shift |= ssShift;
    if (mods & Qt::ControlModifier) shift |= ssCtrl;
    if (mods & Qt::AltModifier) shift |= ssAlt;
    const bool isInsert = e->key() == Qt::Key_Insert;
    const bool isDelete = e->key() == Qt::Key_Delete;
    if (isInsert || isDelete) {
        std::uint16_t key = isInsert ? VK_INSERT : VK_DELETE;
        FilterKeyDown(key, shift);
        e->accept();
        if (key == 0) return;
        // Do what the check judged, not whatever Qt binds to the combination (a word, a line).
        if (shift & ssShift) {
            // Shift is tested first, so Shift+Insert pastes and Shift+Delete cuts even with Ctrl
            // held.
            if (isInsert) PasteClipboard(); else if (!isReadOnly()) cut();
        } else if (isDelete) {
            if (!isReadOnly()) del();
        } else if (shift & ssCtrl) {
            copy();
        }
        return;
    }

    // Character step.
    const std::optional<int> typed = TypedChar(*e);
    // Cursor keys, Home, End and Alt combinations type nothing and keep Qt's own handling.
    if (!typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    // Tested before the cast: byte 255, the letter "я", would also turn into -1 in a signed char.
    if (*typed < 0) return;
    char key = static_cast<char>(*typed);
    FilterKeyPress(key);
    switch (key) {
    case 0:
        // Enter and Esc stay the dialog's keys.
        if (*typed == 13 || *typed == 27) e->ignore();
        return;
    case 3: copy(); return;
    case 22: PasteClipboard(); return;
    default: break;
    }
    // Copying has already been served, so it works in a read-only edit too; everything below
    // changes the text.
    if (isReadOnly()) return;
    if (key == 24)
        cut();
    else if (key == VK_BACK)
        backspace();
    else
        insert(ui::FromAnsi(std::string_view(&key, 1)));
}

void THexEdit::SelectOnEnter(QFocusEvent* e)
{
    // With the left button down the focus comes from a click, which is about to place the caret
    // itself.
    if (autoSelect_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) selectAll();
    QLineEdit::focusInEvent(e);
}

void THexEdit::ReformatOnExit(QFocusEvent* e)
{
    // The rerender clamps the number and drops leading zeros: in hex "00FF" reads as 255 and is
    // written as "FF".
    QLineEdit::focusOutEvent(e);
    Rerender();
}

void THexEdit::focusInEvent(QFocusEvent* e) { SelectOnEnter(e); }

void THexEdit::focusOutEvent(QFocusEvent* e) { ReformatOnExit(e); }

void THexEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The X11 middle-button paste would pass by CanPaste.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}
