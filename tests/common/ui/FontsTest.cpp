// The programs' font names on the installed fonts.
#include "common/ui/Fonts.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(Fonts, ImpactCaptionsLeaveRoomOnTheirToolButtons)
{
    // The tool bar's "DOS" and "KOI8" faces are 25 pixels wide and stand side by side: each caption needs a
    // margin of its own, or the two read as one word.
    const QFontMetrics metrics(ui::ProgramFont(QStringLiteral("Impact"), -11));
    for (const char* caption : {"DOS", "KOI8"}) {
        SCOPED_TRACE(caption);
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(caption)), 25 - 2 * 2);
    }
}

} // namespace
