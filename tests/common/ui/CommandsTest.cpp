/*
 * Runs commands bound to menu items and buttons and checks what the binding adds around them. For
 * a checkable item it puts back the mark that Qt toggled before the command runs, so the command
 * alone decides it. It also turns an exception into an error box, and ends with the context
 * object.
 */
#include "common/platform/Errors.h"
#include "common/ui/Commands.h"
#include "common/ui/Dialogs.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Commands, ACheckableItemsMarkIsItsCommandsToSet)
{
    struct Case {
        bool checkable, checked;
        int set;  // what the command does with the mark: -1 nothing, else sets it to this
        bool after;
    } cases[] = {
        {true, false, -1, false}, {true, true, -1, true},  // Qt's own toggle undone
        {true, false, 1, true},   {true, true, 0, false},
        {false, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkable << c.checked << c.set);
        QObject context;
        QAction item;
        item.setCheckable(c.checkable);
        item.setChecked(c.checked);
        int runs = 0;
        // Starts as the opposite of the expected value, so a command that never ran is noticed.
        bool seen = !c.checked;
        ui::BindItem(&item, &context, [&] {
            ++runs;
            seen = item.isChecked();
            // For the row checked, set 0: Qt clears the mark, the binding restores it, the command
            // sees it set and clears it.
            if (c.set >= 0) item.setChecked(c.set == 1);
        });
        item.trigger();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(seen, c.checked);  // the command sees the mark as it was when chosen
        EXPECT_EQ(item.isChecked(), c.after);
    }
}

TEST(Commands, AnExceptionEndsTheCommandWithTheErrorBoxAndNothingRunsAfterTheContextIsGone)
{
    ui::ScriptedDialogs dialogs;
    auto context = std::make_unique<QObject>();
    QAction item;
    QPushButton button;
    int runs = 0;
    ui::BindItem(&item, context.get(), [&] {
        ++runs;
        throw Platform::EWriteError();
    });
    ui::BindCommand(&button, &QPushButton::clicked, context.get(), [&] {
        ++runs;
        throw Platform::EReadError();
    });
    item.trigger();
    button.click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Stream write error."));
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Stream read error."));
    // The item and the button live on; only the context goes, and with it both connections.
    context.reset();
    item.trigger();
    button.click();
    EXPECT_EQ(runs, 2);
}

} // namespace
