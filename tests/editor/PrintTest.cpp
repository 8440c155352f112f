/*
 * Drives the editor's print, printer font and printer setup commands through scripted dialog
 * answers and checks the PDF files they write with poppler's command-line tools. A test opens a
 * document, queues an answer, triggers a menu item and then reads the PDF back as text lines, font
 * names, a page count or word boxes. The answer must be queued before the item is triggered,
 * because the dialog takes it while the command runs. The dialogs shown are recorded in order in
 * dialogs->calls, which the tests use to check that the expected dialog, and no further one,
 * appeared.
 */
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/Fonts.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using CodePages::Ansi;

std::string Str(const QStringList& l) { return ("[" + l.join(QStringLiteral("|")) + "]").toStdString(); }

// Runs one of poppler's tools and gives its standard output.
QString Tool(const QString& program, const QStringList& args)
{
    // A program that cannot be started also makes waitForFinished return false, so a missing tool
    // is recorded as a failure and not mistaken for an empty PDF. ADD_FAILURE does not leave the
    // function, so callers go on with an empty string and must cope with it.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The printed lines, as pdftotext lays them out, trailing blanks and the final page feed dropped.
QStringList PdfLines(const std::string& pdf)
{
    // With -nopgbrk the pages follow each other without form feeds, so a text of several pages
    // compares directly with the list of display lines. The last "-" sends the text to standard
    // output.
    QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-nopgbrk"),
                                                      QString::fromStdString(pdf), QStringLiteral("-")});
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only blanks at line ends and empty lines at the very end go. Empty lines inside the text
    // stay, since they stand for empty lines of the document. Empty output splits into one empty
    // string, which is removed too, giving an empty list.
    for (QString& l : lines)
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// The base font names the file uses ("DejaVuSansMono-Bold"), subset prefixes dropped.
QStringList PdfFonts(const std::string& pdf)
{
    QStringList out;
    const QStringList rows = Tool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)}).split(QLatin1Char('\n'));
    // The first two rows are the column headings and the dashes under them.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        QString name = rows[i].section(QLatin1Char(' '), 0, 0);
        if (name.isEmpty()) continue;
        // A subset prefix is six letters and a plus sign: in "ABCDEF+DejaVuSansMono" the plus is
        // at index 6, so the name proper starts at index 7.
        if (name.size() > 7 && name[6] == QLatin1Char('+')) name = name.mid(7);
        out << name;
    }
    return out;
}

int PdfPages(const std::string& pdf)
{
    QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    // Without a match captured(1) is empty and toInt gives 0, so a failed tool can never pass for
    // a one-page document.
    return re.match(Tool(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)})).captured(1).toInt();
}

// A printed word with its box in points, measured from the top left corner of the page, so yMax is
// the lower edge.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};
std::vector<Word> PdfWords(const std::string& pdf)
{
    std::vector<Word> words;
    const QString html = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(pdf),
                                                            QStringLiteral("-")});
    // The pattern depends on the attribute order pdftotext writes. The word is taken as it stands
    // in the HTML, where characters such as "&" are escaped, so the tests look up plain letters
    // and digits.
    QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

class PrintTest : public EditorTest {
protected:
    // The print dialog confirmed with the printer set to write a PDF file; then more set-up if given.
    void AnswerPrint(const std::string& pdf, std::function<void(QPrinter&)> more = {})
    {
        ui::DialogAnswer a;
        a.accept = true;
        // The handler runs later, when the dialog is shown and AnswerPrint has already returned,
        // so the path and the extra set-up are captured by value. The extra set-up comes last and
        // can override the output settings.
        a.onPrinter = [pdf, more](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(pdf));
            if (more) more(p);
        };
        dialogs->Answer(a);
    }
    std::string Print(const char* name = "out.pdf")
    {
        // Printing again under the same name replaces the earlier file, so tests that compare
        // several prints give each its own name.
        const std::string pdf = File(name);
        AnswerPrint(pdf);
        Run("N7");
        return pdf;
    }
    void Run(const char* item)
    {
        // Settling first brings the enabled state up to date with the document just opened or
        // changed. The assertion below leaves only Run, not the calling test: a disabled item is
        // reported and not triggered, and the caller carries on.
        Settle();
        ASSERT_TRUE(Item(item)->isEnabled()) << item;
        Item(item)->trigger();
        Settle();
    }
    void ChoosePrinterFont(const ui::FontChoice& f)
    {
        // Accepting the dialog makes the font count as chosen (Mainwi::PrnFontSet becomes true);
        // cancelling the same dialog withdraws it, which the tests use to return to the document's
        // font.
        ui::DialogAnswer a;
        a.accept = true;
        a.font = f;
        dialogs->Answer(a);
        Run("N8");
    }
    static QStringList DisplayLines(TMDIChild* child)
    {
        // Lines holds lines as displayed, so a wrapped paragraph adds several entries. They are
        // bytes in the ANSI code page and are converted for comparison with the Unicode text of
        // the PDF.
        QStringList l;
        for (std::int64_t i = 0; i < child->Memo1->Lines.Count(); ++i) l << ui::FromAnsi(child->Memo1->Lines[i]);
        return l;
    }
    // The height of the printed word, in points.
    static double HeightOf(const std::string& pdf, const QString& word)
    {
        // The first match counts, so the word should occur once in the document.
        for (const Word& w : PdfWords(pdf))
            if (w.text == word) return w.yMax - w.yMin;
        ADD_FAILURE() << "no word " << word.toStdString();
        return 0;
    }
};

TEST_F(PrintTest, PrintsEveryDisplayLineInOrderAsTheWindowWrapsThem)
{
    std::string para;
    for (int i = 0; i < 25; ++i) para += "word" + std::to_string(i) + " ";
    TMDIChild* child = OpenDocument("First line\r\nsecond\r\n\r\nafter an empty one\r\n" + para + "\r\nlast");
    child->SubWindow()->showNormal();
    // The window is taken out of any maximised state first, or the narrow width would not apply.
    // The events then processed let the memo wrap its text anew before the expected lines are
    // read.
    child->SubWindow()->resize(260, 300);
    QCoreApplication::processEvents();
    const QStringList expected = DisplayLines(child);
    // The text has six paragraphs, counting the empty one, so more than six display lines proves
    // that the long one wrapped.
    ASSERT_GT(expected.size(), 6) << "the long paragraph must wrap";
    const std::string pdf = Print();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, QStringLiteral("Print"));
    QStringList printed = PdfLines(pdf);
    // Both sides are trimmed because wrapped lines can end in a blank and the layout mode of
    // pdftotext can indent; what is compared is the wording and the line breaks.
    for (QString& l : printed) l = l.trimmed();
    QStringList wanted = expected;
    for (QString& l : wanted) l = l.trimmed();
    EXPECT_EQ(Str(printed), Str(wanted));
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(Frame().Printer().printerState(), QPrinter::Idle);  // the job has ended
}

TEST_F(PrintTest, AnEmptyDocumentGivesAJobWithNoLine)
{
    Frame().FileNewItemClick();
    Settle();
    const std::string pdf = Print();
    ASSERT_TRUE(dir.Exists("out.pdf"));
    // A job without text still yields one blank page. No font is listed because no text was drawn.
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(PdfLines(pdf).isEmpty());
    EXPECT_TRUE(PdfFonts(pdf).isEmpty());
}

TEST_F(PrintTest, CancellingThePrintDialogPrintsNothing)
{
    OpenDocument("text");
    dialogs->AnswerCancel();
    // The toolbar button is clicked directly here, and the recorded call shows that it leads to
    // the same kind of dialog as N7.
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, QStringLiteral("Print"));
    EXPECT_FALSE(dir.Exists("out.pdf"));
    EXPECT_NE(Frame().Printer().printerState(), QPrinter::Active);
}

// Each case prints the same two lines and checks face, style and pitch. With the fixed-pitch mark
// set, the face is the one for "Terminal" whatever font was chosen, while bold and italic still
// come from the chosen font.
TEST_F(PrintTest, TheFontIsTheDocumentsOrThePrinterFontAndItsPitchFollowsTheFixedPitchMark)
{
    struct Case {
        const char* printerFont;  // null: none chosen, the document's "System"
        bool bold, italic;
        bool fixedMark;
        const char* face;  // the program font name the printed face stands for
    } cases[] = {
        {nullptr, false, false, true, "Terminal"},  // "System" asked in fixed pitch: a fixed-pitch face
        {nullptr, false, false, false, "System"},   // variable although the document's font is fixed
        {"Liberation Serif", false, false, false, "Liberation Serif"},
        {"Liberation Serif", true, false, false, "Liberation Serif"},
        {"Liberation Serif", false, true, true, "Terminal"},
        {"System", true, true, true, "Terminal"},
        {"System", false, false, false, "System"},  // the printer's "System" is not bold of itself
    };
    OpenDocument("iiiiiiiiii\r\nMMMMMMMMMM");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printerFont ? c.printerFont : "document font") + (c.bold ? " bold" : "") +
                     (c.italic ? " italic" : "") + (c.fixedMark ? " fixed" : " variable"));
        if (c.printerFont) {
            ChoosePrinterFont(Font(c.printerFont, 10, Qt::black, c.bold, c.italic));
            ASSERT_TRUE(Mainwi::PrnFontSet);
        } else {
            // Cancelling clears any printer font chosen earlier, so the print falls back to the
            // document's font.
            dialogs->AnswerCancel();
            Run("N8");
            ASSERT_FALSE(Mainwi::PrnFontSet);
        }
        // N9 toggles and keeps its state from case to case, so it is triggered only when the mark
        // differs from the one wanted.
        if (Item("N9")->isChecked() != c.fixedMark) Run("N9");
        const std::string pdf = Print(("f" + std::to_string(n++) + ".pdf").c_str());
        const QStringList fonts = PdfFonts(pdf);
        ASSERT_EQ(fonts.size(), 1) << Str(fonts);
        // Font names in a PDF have no blanks: "Liberation Serif" appears as "LiberationSerif".
        const QString base = ui::InstalledFamily(QString::fromLatin1(c.face)).remove(QLatin1Char(' '));
        // The hyphen keeps a longer family name from matching: "DejaVuSans-Bold" fits the base
        // "DejaVuSans", but "DejaVuSansMono" does not.
        EXPECT_TRUE(fonts[0] == base || fonts[0].startsWith(base + QLatin1Char('-'))) << Str(fonts);
        EXPECT_EQ(fonts[0].contains(QLatin1String("Bold")), c.bold) << Str(fonts);
        // Families name their slanted face either Italic or Oblique, so both count.
        EXPECT_EQ(fonts[0].contains(QLatin1String("Italic")) || fonts[0].contains(QLatin1String("Oblique")), c.italic)
            << Str(fonts);
        // The pitch as printed: ten narrow letters as wide as ten wide ones, or not.
        const std::vector<Word> words = PdfWords(pdf);
        ASSERT_EQ(words.size(), 2u);
        // The words come in line order: the ten "i" first, then the ten "M". Equal widths give a
        // ratio of 1; in a variable-pitch face the first is much narrower.
        const double ratio = (words[0].xMax - words[0].xMin) / (words[1].xMax - words[1].xMin);
        if (c.fixedMark) {
            EXPECT_NEAR(ratio, 1.0, 0.05);
        } else {
            EXPECT_LT(ratio, 0.7);
        }
    }
}

TEST_F(PrintTest, ThePrintedSizeIsTheFontsSizeInPoints)
{
    TMDIChild* child = OpenDocument("Sizes");
    ASSERT_EQ(child->Memo1->Font().Size(), 10);
    // This print must come before a printer font is chosen, while the document's own font is still
    // in use.
    const double docHeight = HeightOf(Print("doc.pdf"), QStringLiteral("Sizes"));
    // A 10-point font prints about 10 points high, whatever the printer's resolution.
    EXPECT_GT(docHeight, 8.0);
    EXPECT_LT(docHeight, 16.0);
    ChoosePrinterFont(Font("System", 20));
    const double prnHeight = HeightOf(Print("prn.pdf"), QStringLiteral("Sizes"));
    // Twice the point size, 20 against 10, must give about twice the height. The ratio cancels out
    // the spacing a face adds around its letters.
    EXPECT_NEAR(prnHeight / docHeight, 2.0, 0.2);
}

TEST_F(PrintTest, ThePrintIsInTheFontsColour)
{
    TMDIChild* child = OpenDocument("MMMMMMMM");
    TMemoFont f = child->Memo1->Font();
    f.Color = QColor(0, 0, 255);
    f.Bold = true;
    child->Memo1->SetFont(f);
    const std::string pdf = Print();
    // At 72 dots per inch one pixel is one point. With -singlefile the tool adds only ".png" to
    // the given name, without a page number.
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                      QString::fromStdString(File("page"))});
    QImage page(QString::fromStdString(File("page.png")));
    ASSERT_FALSE(page.isNull());
    int blue = 0, other = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The darkest channel tells how much ink covers the pixel: white gives 0, while pure
            // blue and black both give 255.
            const int ink = 255 - std::min({c.red(), c.green(), c.blue()});
            if (ink < 60) continue;  // paper, or the faint edge of a glyph
            // Half-covered blue (128, 128, 255) has ink 127 and a blue excess of 127, above 63, so
            // smoothed edges still count as blue. Black has ink 255 but an excess of 0 and counts
            // as other.
            if (c.blue() - std::max(c.red(), c.green()) > ink / 2)  // blue ink on white paper
                ++blue;
            else
                ++other;
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(other, 0);
}

TEST_F(PrintTest, APrinterFontFollowsTheFontDialogUntilThePrinterFontDialogIsCancelled)
{
    OpenDocument("Shared");
    Run("N9");  // variable pitch, so the faces are the chosen ones
    ChoosePrinterFont(Font("Liberation Serif", 20, Qt::black, true));
    EXPECT_EQ(Str(PdfFonts(Print("a.pdf"))), "[LiberationSerif-Bold]");
    const QString system = ui::InstalledFamily(QStringLiteral("System")).remove(QLatin1Char(' '));

    // The document font dialog, cancelled: it has loaded the document's name, size and colour into the
    // very font object the printer font is.
    dialogs->AnswerCancel();
    Run("Fonts1");
    // The printer font is a pointer to the font dialog itself, not a copy, so whatever loads the
    // dialog also changes the next print.
    EXPECT_EQ(Mainwi::PrnFont, &Frame().FontDialog1);
    const std::string b = Print("b.pdf");
    // Boldness is not among the values loaded from the document, so it survives from the printer
    // font chosen before.
    EXPECT_EQ(Str(PdfFonts(b)), Str({system + QStringLiteral("-Bold")}));  // "System", still bold
    EXPECT_LT(HeightOf(b, QStringLiteral("Shared")), 16.0);                   // 10 points again

    // The printer font dialog shows what the document font dialog left.
    dialogs->AnswerCancel();
    Run("N8");
    EXPECT_EQ(dialogs->calls.back().font.name, QStringLiteral("System"));
    EXPECT_TRUE(dialogs->calls.back().font.bold);
    EXPECT_FALSE(Mainwi::PrnFontSet);
    // With the printer font withdrawn, the leftover boldness in the dialog no longer matters and
    // the plain face returns.
    EXPECT_EQ(Str(PdfFonts(Print("c.pdf"))), Str({system}));  // the document's font
}

TEST_F(PrintTest, PageRangeSelectionAndCopiesStillGiveOnePrintOfTheWholeText)
{
    std::string text;
    // At this font size 150 lines need more than one page, so printing page 2 alone would visibly
    // lose lines.
    for (int i = 0; i < 150; ++i) text += "line " + std::to_string(i) + "\r\n";
    TMDIChild* child = OpenDocument(text);
    const std::string pdf = File("out.pdf");
    AnswerPrint(pdf, [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 2);
        p.setCopyCount(3);
    });
    Run("N7");
    EXPECT_EQ(Str(PdfLines(pdf)), Str(DisplayLines(child)));
    EXPECT_GE(PdfPages(pdf), 2);
    // The settings made in the dialog do not stay on the shared printer: range and copies are back
    // at their defaults after the job.
    EXPECT_EQ(Frame().Printer().printRange(), QPrinter::AllPages);
    EXPECT_EQ(Frame().Printer().copyCount(), 1);
    AnswerPrint(pdf, [](QPrinter& p) { p.setPrintRange(QPrinter::Selection); });
    Run("N7");
    EXPECT_EQ(Str(PdfLines(pdf)), Str(DisplayLines(child)));
}

TEST_F(PrintTest, EveryLineIsPrintedWhateverTheirNumber)
{
    std::string text;
    // Each line holds its own index. The count passes 32767, the largest signed 16-bit value, so a
    // line counter of that width could not reach the end.
    for (int i = 0; i < 33000; ++i) text += std::to_string(i) + "\r\n";
    TMDIChild* child = OpenDocument(text);
    ASSERT_EQ(child->Memo1->Lines.Count(), 33000);
    const QStringList printed = PdfLines(Print());
    ASSERT_EQ(printed.size(), 33000);
    EXPECT_EQ(printed.front(), QStringLiteral("0"));
    EXPECT_EQ(printed[32767], QStringLiteral("32767"));
    EXPECT_EQ(printed.back(), QStringLiteral("32999"));
}

TEST_F(PrintTest, ALineLongerThan255BytesIsPrintedWhole)
{
    std::string line;
    for (int i = 0; i < 30; ++i) line += "w" + std::to_string(100 + i) + "xxxxx ";  // 300 bytes
    // Each word with its blank is 10 bytes. Dropping the last blank leaves 299 bytes and lets the
    // line equal the simplified text read back from the PDF.
    line.pop_back();
    TMDIChild* child = OpenDocument(line);
    child->SubWindow()->showNormal();
    // The window is wide enough for the text to stay one display line; a wrapped one would print
    // as several short lines.
    child->SubWindow()->resize(4000, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(child->Memo1->Lines.Count(), 1);
    ASSERT_EQ(child->Memo1->Lines[0].size(), line.size());
    ChoosePrinterFont(Font("System", 2));  // small enough for the line to fit on the page
    const QStringList printed = PdfLines(Print());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].simplified(), QString::fromLatin1(line.c_str()));
}

TEST_F(PrintTest, TabsAdvanceToEveryEighthColumn)
{
    OpenDocument("a\tb\r\nab\tc");
    std::map<QString, Word> words;
    // The map is keyed by text, so the four words of the document must all differ.
    for (const Word& w : PdfWords(Print())) words[w.text] = w;
    ASSERT_EQ(words.size(), 4u);
    // Fixed pitch: "b" and "c" both start at column 8.
    const double charWidth = (words["ab"].xMax - words["ab"].xMin) / 2;
    EXPECT_NEAR(words["b"].xMin - words["a"].xMin, 8 * charWidth, charWidth / 4);
    EXPECT_NEAR(words["c"].xMin, words["b"].xMin, charWidth / 4);
    EXPECT_NEAR(words["ab"].xMin, words["a"].xMin, charWidth / 4);
}

TEST_F(PrintTest, TheBytesPrintUnchangedInTheDocumentsCodePage)
{
    // Style codes are bytes like any other: no bold face is used for them.
    TMDIChild* child = OpenDocument("\xCF\xF0\xE8 \x02" "bold\x02\r\n\x8F\xE0\xA8");
    std::string pdf = Print("ansi.pdf");
    QStringList lines = PdfLines(pdf);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("При "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("bold")));
    EXPECT_EQ(Str(PdfFonts(pdf)), Str({ui::InstalledFamily(QStringLiteral("Terminal")).remove(QLatin1Char(' '))}));
    // Read as code page 1251, the bytes 8F E0 A8 are these three letters.
    EXPECT_EQ(lines[1].toStdString(), "ЏаЁ");

    // A "Terminal" document holds code page 866.
    TMemoFont f = child->Memo1->Font();
    f.Name = "Terminal";
    // Only the font changes, not the bytes: the same 8F E0 A8 now read as the word itself.
    child->Memo1->SetFont(f);
    lines = PdfLines(Print("oem.pdf"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toStdString(), "При");
}

TEST_F(PrintTest, AFailingPrinterShowsTheErrorAndLeavesNoJobOpen)
{
    OpenDocument("text");
    // The directory does not exist, so the printer cannot open its output file and the job fails
    // to start.
    AnswerPrint(dir.Path() + "/no/such/dir/out.pdf");
    Run("N7");
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[1].kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(dialogs->calls[1].text, QStringLiteral("Printer selected is not valid."));
    EXPECT_EQ(dialogs->calls[1].flags, unsigned(ui::MB_OK | ui::MB_ICONSTOP));
    EXPECT_NE(Frame().Printer().printerState(), QPrinter::Active);
    // The next print goes through.
    EXPECT_EQ(Str(PdfLines(Print())), "[text]");
}

TEST_F(PrintTest, PrinterSetupOnlyShowsItsDialog)
{
    Settle();
    ASSERT_TRUE(Item("N3")->isEnabled());  // also without a document
    ui::DialogAnswer a;
    a.accept = true;
    a.onPrinter = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    dialogs->Answer(a);
    Run("N3");
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, QStringLiteral("PrinterSetup"));
    // Unlike the page range and copies of a print job, the orientation set here stays on the main
    // window's printer.
    EXPECT_EQ(Frame().Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Frame().MDIChildCount(), 0);
}

} // namespace
