#pragma once
// The printer set-up dialog: the choice of printer, which becomes the current printer, and through its
// page button the paper and margins of that printer.
#include <QDialog>
#include <QPageLayout>
#include <QStringList>

class QComboBox;
class QPrinter;

namespace ui {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // printers: the installed printers; the list ends with printing into a PDF file.
    PrinterSetupDialog(QPrinter& printer, const QStringList& printers, QWidget* parent = nullptr);

    QComboBox* Printers() const { return printers_; }
    // The chosen printer's name; empty for the PDF file.
    QString Chosen() const;
    void accept() override;

private:
    void ChoosePage();

    QPrinter& printer_;
    QComboBox* printers_ = nullptr;
    QPageLayout layout_;
};

} // namespace ui
