// The real dialogs of the dialog service, driven on the offscreen platform.
#include "common/ui/Dialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types name into the open dialog and presses its OK; any box that stays open afterwards (a refusal) is
// cancelled, so that the test ends either way.
void TypeIntoTheFileDialog(const QString& name)
{
    QTimer::singleShot(0, [name] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        auto* closer = new QTimer;
        QObject::connect(closer, &QTimer::timeout, closer, [closer] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
            else
                closer->deleteLater();
        });
        closer->start(50);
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
        EXPECT_EQ(chosen, !mustExist);
        if (!mustExist) {
            EXPECT_EQ(r.fileName, missing);
        }
    }
}

} // namespace
