// Printing the active text line by line, the printer set-up and the printer font.
#include "common/ui/PrinterText.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/FontChoice.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QPrinter>

namespace {

// The font dialog's font as a program font, as the platform copies one font into another.
TMemoFont FromChoice(const ui::FontChoice& f)
{
    TMemoFont font;
    AssignFontChoice(font, f);
    return font;
}

} // namespace

void TMainFormVelmora16::N7Click()
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    QPrinter& printer = Printer();
    if (!ui::Dialogs().Print(this, printer)) return;
    // The dialog's page range, selection and copies are not used: one print of the whole text.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setCopyCount(1);

    TMemoFont font = Mainwi::PrnFontSet && Mainwi::PrnFont ? FromChoice(*Mainwi::PrnFont) : child->Memo1->Font();
    // The pitch comes from the frame's mark, whatever the font's own; fixed pitch asked of a proportional
    // face gives a fixed-pitch one, as on the screen.
    font.Pitch = N9->isChecked() ? TFontPitch::fpFixed : TFontPitch::fpVariable;
    QFont printerFont = ResolveFont(font);
    printerFont.setPointSize(font.Size());  // the size in points, whatever the printer's resolution
    ui::PrinterText prn(printer, printerFont, font.Color, font.Name == "Terminal");
    const TMemoLines& lines = child->Memo1->Lines;
    // Every display line whole, whatever their number.
    const std::int64_t count = lines.Count();
    for (std::int64_t i = 0; i < count; ++i) prn.WriteLine(lines.Item(i));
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
