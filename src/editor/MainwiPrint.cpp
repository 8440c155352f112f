// Printing the active text line by line, the printer set-up and the printer font.
#include "common/ui/Fonts.h"
#include "common/ui/PrinterText.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QPrinter>

void TMainFormVelmora16::N7Click()
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    if (!ui::Dialogs().Print(this, Printer())) return;
    QFont font;
    QString fontName;
    if (Mainwi::PrnFontSet && Mainwi::PrnFont) {
        const ui::FontChoice& f = *Mainwi::PrnFont;
        fontName = f.name;
        font = ui::ProgramFont(f.name, f.size, f.bold);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
    } else {
        font = ResolveFont(child->Memo1->Font());
        fontName = ui::FromAnsi(child->Memo1->Font().Name);
    }
    font.setFixedPitch(N9->isChecked());
    font.setStyleHint(N9->isChecked() ? QFont::TypeWriter : QFont::AnyStyle);
    ui::PrinterText prn(Printer(), font, fontName == QLatin1String("Terminal"));
    const TMemoLines& lines = child->Memo1->Lines;
    // Every display line, whatever their number.
    const long long count = lines.Count();
    for (long long i = 0; i < count; ++i) prn.WriteLine(lines.Item(i));
    prn.Close();
}

void TMainFormVelmora16::SpeedButton1Click() { N7Click(); }

void TMainFormVelmora16::N3Click() { ui::Dialogs().PrinterSetup(this, Printer()); }

void TMainFormVelmora16::N8Click()
{
    if (ui::Dialogs().ChooseFont(this, FontDialog1)) {
        Mainwi::PrnFont = &FontDialog1;
        Mainwi::PrnFontSet = true;
    } else {
        Mainwi::PrnFontSet = false;
    }
}
