/*
 * Prints text line by line through one QPainter that stays open for the whole job. The constructor
 * begins it and measures the font, WriteLine() advances y_ down the page, and Close() ends the job
 * and reports a failure, which the destructor does not. The printer is held by reference and must
 * outlive the object.
 */
#include "common/ui/PrinterText.h"

#include "common/platform/Errors.h"
#include "common/ui/Text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace ui {

PrinterText::PrinterText(QPrinter& printer, const QFont& font, const QColor& color, bool bytesAsOem)
    : printer_(printer), painter_(std::make_unique<QPainter>()), oem_(bytesAsOem)
{
    if (!painter_->begin(&printer_)) throw Platform::Exception("Printer selected is not valid");
    painter_->setFont(QFont(font, painter_->device()));
    painter_->setPen(color);
    const QFontMetrics fm(painter_->font(), painter_->device());
    lineHeight_ = fm.lineSpacing();
    ascent_ = fm.ascent();
}

PrinterText::~PrinterText()
{
    if (painter_->isActive()) painter_->end();
}

void PrinterText::WriteLine(std::string_view bytes)
{
    const QString line = oem_ ? FromOem(bytes) : FromAnsi(bytes);
    QString expanded;
    expanded.reserve(line.size());
    for (QChar c : line) {
        if (c == QLatin1Char('\t')) {
            // Adds at least one space: a tab at column 3 leads to column 8, one at column 8 to
            // column 16.
            do expanded += QLatin1Char(' ');
            while (expanded.size() % 8 != 0);
        } else {
            expanded += c;
        }
    }
    // With y_ at 0 no page is started, so a line taller than the page does not leave a blank one
    // before it.
    if (y_ > 0 && y_ + lineHeight_ > painter_->viewport().height()) {
        printer_.newPage();
        y_ = 0;
    }
    // drawText() takes the baseline, while y_ is the top of the line.
    painter_->drawText(0, y_ + ascent_, expanded);
    y_ += lineHeight_;
}

void PrinterText::Close()
{
    if (painter_->isActive() && !painter_->end()) throw Platform::Exception("Printing aborted");
}

} // namespace ui
