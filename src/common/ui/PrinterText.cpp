#include "common/ui/PrinterText.h"

#include "common/platform/Errors.h"
#include "common/ui/Text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace ui {

PrinterText::PrinterText(QPrinter& printer, const QFont& font, bool bytesAsOem)
    : printer_(printer), painter_(std::make_unique<QPainter>()), oem_(bytesAsOem)
{
    if (!painter_->begin(&printer_)) throw Platform::Exception("Printer selected is not valid");
    painter_->setFont(QFont(font, painter_->device()));
    lineHeight_ = QFontMetrics(painter_->font(), painter_->device()).lineSpacing();
}

PrinterText::~PrinterText()
{
    if (painter_->isActive()) painter_->end();
}

void PrinterText::WriteLine(std::string_view bytes)
{
    QString line = oem_ ? FromOem(bytes) : FromAnsi(bytes);
    QString expanded;
    for (QChar c : line) {
        if (c == QLatin1Char('\t')) {
            do expanded += QLatin1Char(' ');
            while (expanded.size() % 8 != 0);
        } else {
            expanded += c;
        }
    }
    const QRect page = painter_->viewport();
    if (y_ + lineHeight_ > page.height() && y_ > 0) {
        printer_.newPage();
        y_ = 0;
    }
    QFontMetrics fm(painter_->font(), painter_->device());
    painter_->drawText(0, y_ + fm.ascent(), expanded);
    y_ += lineHeight_;
}

void PrinterText::Close()
{
    if (painter_->isActive() && !painter_->end()) throw Platform::Exception("Printing aborted");
}

} // namespace ui
