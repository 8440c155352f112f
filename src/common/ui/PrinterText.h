#pragma once
// The printer as a text device: opening starts a job on the printer, each written line goes below the
// previous one in the canvas font and colour (tabs expanded to every eighth column), a full page starts
// the next, closing ends the job.
#include <QColor>
#include <QFont>

#include <memory>
#include <string_view>

class QPainter;
class QPrinter;

namespace ui {

class PrinterText {
public:
    // Starts the job; throws Platform::Exception "Printer selected is not valid" when the printer cannot
    // start one. The font's size counts on the printer (points, not screen pixels). bytesAsOem: the font
    // shows code page 866 ("Terminal"), else Windows-1251.
    PrinterText(QPrinter& printer, const QFont& font, const QColor& color, bool bytesAsOem);
    ~PrinterText();  // ends the job if it is still open, so no job stays half open after an error
    PrinterText(const PrinterText&) = delete;
    PrinterText& operator=(const PrinterText&) = delete;

    void WriteLine(std::string_view bytes);
    void Close();

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    bool oem_;
    int y_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
};

} // namespace ui
