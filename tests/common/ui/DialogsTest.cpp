// The real dialogs of the dialog service, driven on the offscreen platform.
#include "common/ui/Dialogs.h"
#include "common/ui/PrinterSetupDialog.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Types name into the open dialog and presses its OK; any box that stays open afterwards (a refusal) is
// cancelled, so that the test ends either way.
void TypeIntoTheFileDialog(const QString& name)
{
    // The zero timer fires inside the modal loop of the dialog, so this function must be called
    // before the dialog is opened. At that moment the dialog is the active modal widget.
    QTimer::singleShot(0, [name] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Qt gives this object name to the edit field of its own file dialog; a native dialog
        // would have no such child.
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        // The timer repeats every 50 ms, rejecting one modal dialog at a time, and deletes itself
        // once none is left.
        auto* closer = new QTimer;
        QObject::connect(closer, &QTimer::timeout, closer, [closer] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
            else
                closer->deleteLater();
        });
        // Must run before accept: a refusal may open a box that waits inside that call, and only
        // the timer can close it.
        closer->start(50);
        // accept is protected in QFileDialog, but as a slot it can be invoked by name.
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

TEST(Dialogs, OpenDialogTakesAMissingNameUnlessTheFileMustExist)
{
    testutil::TempDir dir;
    const QString missing = QString::fromStdString(dir.File("new.txt"));
    for (bool mustExist : {false, true}) {
        SCOPED_TRACE(mustExist);
        ui::FileDialogRequest r;
        r.filter = QStringLiteral("Все файлы (*.*)|*.*");
        r.initialDir = QString::fromStdString(dir.Path());
        r.fileMustExist = mustExist;
        TypeIntoTheFileDialog(missing);
        const bool chosen = ui::Dialogs().OpenFile(nullptr, r);
        // The missing file is taken when it need not exist; otherwise the refusal and the cancel
        // after it make OpenFile return false.
        EXPECT_EQ(chosen, !mustExist);
        if (!mustExist) {
            EXPECT_EQ(r.fileName, missing);
        }
    }
}

// What the timer callback saw of the box, kept for checks after the box has closed.
struct BoxSeen {
    QString title;
    QStringList buttons;
};

TEST(Dialogs, SystemBoxesSpeakRussianTheClassLibrarysDialogEnglish)
{
    // The same flags go through both calls: MessageBox shows Russian buttons under the caption it
    // is given, MessageDlg takes no caption and shows English ones under "Warning".
    struct Row {
        bool classLibrary;
        const char* press;
        int result;
        const char* title;
        QStringList buttons;
    } rows[] = {
        {false, "&Нет", ui::IDNO, "Внимание !", {"&Да", "&Нет", "Отмена"}},
        {false, "Отмена", ui::IDCANCEL, "Внимание !", {"&Да", "&Нет", "Отмена"}},
        {true, "&Yes", ui::IDYES, "Warning", {"&Yes", "&No", "&Cancel"}},
        {true, "&Cancel", ui::IDCANCEL, "Warning", {"&Yes", "&No", "&Cancel"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.press);
        // Shared with the callback, which runs later from the event loop and keeps its own hold on
        // the record.
        auto seen = std::make_shared<BoxSeen>();
        QTimer::singleShot(0, [seen, press = QString::fromUtf8(row.press)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen->title = box->windowTitle();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen->buttons << b->text();
                if (b->text() == press) target = b;
            }
            // If no button has the expected text the box is still closed; otherwise the modal call
            // below would never return and the test would hang.
            if (target)
                target->click();
            else
                box->reject();
        });
        const QString text = QStringLiteral("Текст в файле без имени нельзя ассемблировать. Выбрать имя и сохранить?");
        const unsigned flags = ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION;
        const int result = row.classLibrary ? ui::Dialogs().MessageDlg(nullptr, text, flags)
                                            : ui::Dialogs().MessageBox(nullptr, text, QStringLiteral("Внимание !"), flags);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(seen->title, QString::fromUtf8(row.title));
        // The order of the buttons is not part of the check, so both lists are sorted before they
        // are compared.
        QStringList sorted = seen->buttons, expected = row.buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
    }
}

TEST(Dialogs, QtsOwnDialogsSpeakRussian)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QFileDialog dlg;
    // The label is asked of Qt's own dialog, whose texts come from Qt's translation and not from
    // the desktop.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dlg.labelText(QFileDialog::FileName), QStringLiteral("&Имя файла:"));
}

TEST(Dialogs, PrinterSetupChoosesThePrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The list is handed to the dialog, so the printers of the machine play no part. The PDF entry
    // follows the names given, here at index 2.
    const QStringList installed{QStringLiteral("Laser"), QStringLiteral("Ink")};
    {
        ui::PrinterSetupDialog dlg(printer, installed);
        QStringList listed;
        for (int i = 0; i < dlg.Printers()->count(); ++i) listed << dlg.Printers()->itemText(i);
        EXPECT_EQ(listed, QStringList({QStringLiteral("Laser"), QStringLiteral("Ink"), QStringLiteral("Печать в файл (PDF)")}));
        EXPECT_EQ(dlg.Printers()->currentIndex(), 2);  // the current printer: the PDF file
        // The choice moves to "Ink" and is then dropped by reject, so the printer must keep its
        // PDF format.
        dlg.Printers()->setCurrentIndex(1);
        dlg.reject();
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);  // cancelled: nothing changes
    }
    // Qt takes a printer name only when that printer is installed, which no test machine has: here the
    // choice is read, and the PDF file chosen back.
    ui::PrinterSetupDialog dlg(printer, installed);
    dlg.Printers()->setCurrentIndex(1);
    EXPECT_EQ(dlg.Chosen(), QStringLiteral("Ink"));
    dlg.Printers()->setCurrentIndex(2);
    // An empty name stands for the PDF file, the entry that is no installed printer.
    EXPECT_EQ(dlg.Chosen(), QString());
    dlg.accept();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

} // namespace
