/*
 * Lets the user pick a printer or a PDF file and set the page, and changes the caller's QPrinter
 * only on OK. Until then the printer choice lives in the list and the page in layout_, a copy
 * taken at the start. ChoosePage() edits that copy through a temporary printer, and accept()
 * writes both to printer_; Cancel drops them. The QPrinter is held by reference and must outlive
 * the dialog.
 */
#include "common/ui/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, const QStringList& printers, QWidget* parent)
    : QDialog(parent), printer_(printer), layout_(printer.pageLayout())
{
    setWindowTitle(QStringLiteral("Настройка печати"));
    printers_ = new QComboBox;
    printers_->setObjectName(QStringLiteral("Printers"));
    for (const QString& name : printers) printers_->addItem(name, name);
    printers_->addItem(QStringLiteral("Печать в файл (PDF)"), QString());
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // The PDF entry is last, so with two printers it has index 3 - 1 = 2. A printer name that is
    // not listed gives -1 and falls back to the first entry.
    const int current = toFile ? printers_->count() - 1 : printers_->findData(printer.printerName());
    printers_->setCurrentIndex(current >= 0 ? current : 0);

    auto* group = new QGroupBox(QStringLiteral("Принтер"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("&Название:"), printers_);
    printers_->setMinimumWidth(240);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* page = buttons->addButton(QStringLiteral("&Страница..."), QDialogButtonBox::ActionRole);
    page->setObjectName(QStringLiteral("PageButton"));
    connect(page, &QPushButton::clicked, this, &PrinterSetupDialog::ChoosePage);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

QString PrinterSetupDialog::Chosen() const { return printers_->currentData().toString(); }

void PrinterSetupDialog::ChoosePage()
{
    // The paper of the printer chosen here, which is not the current printer until OK.
    QPrinter chosen(QPrinter::HighResolution);
    if (Chosen().isEmpty())
        chosen.setOutputFormat(QPrinter::PdfFormat);
    else
        chosen.setPrinterName(Chosen());
    // Set after the printer, so the page dialog opens with the layout chosen so far, even if
    // another printer was picked in between.
    chosen.setPageLayout(layout_);
    QPageSetupDialog dlg(&chosen, this);
    if (dlg.exec() == QDialog::Accepted) layout_ = chosen.pageLayout();
}

void PrinterSetupDialog::accept()
{
    if (Chosen().isEmpty()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // Needed when printer_ was set to PDF before; the name then picks the device.
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(Chosen());
    }
    printer_.setPageLayout(layout_);
    QDialog::accept();
}

} // namespace ui
