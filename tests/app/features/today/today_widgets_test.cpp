// The Today view's small widgets: their wording and the widths at which they change form.
#include "app/features/today/today_widgets.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(TodayWidgets, WordingCountsTasks) {
    EXPECT_EQ(TodayWidgets::carryOverText(1), "1 task unfinished from earlier");
    EXPECT_EQ(TodayWidgets::carryOverText(2), "2 tasks unfinished from earlier");

    struct Case {
        int done;
        int total;
        const char* detail;
    };
    const Case cases[] = {
        {1, 2, "1 task remaining today."},
        {1, 3, "2 tasks remaining today."},
        {3, 3, "All 3 tasks cleared today."},
        {1, 1, "Today's only task is cleared."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TodayWidgets::encouragementDetail(c.done, c.total), c.detail) << c.done << "/" << c.total;
    EXPECT_NE(TodayWidgets::encouragementHeadline(3, 3), TodayWidgets::encouragementHeadline(1, 3));
    EXPECT_FALSE(TodayWidgets::encouragementShown(0));
    EXPECT_TRUE(TodayWidgets::encouragementShown(1));

    EXPECT_EQ(TodayWidgets::progressText(0, 0), "0 / 0");
    EXPECT_EQ(TodayWidgets::progressFraction(0, 0), 0);
    EXPECT_EQ(TodayWidgets::progressFraction(1, 4), 0.25);
}

TEST(TodayWidgets, CompactFormsBelowTheirWidths) {
    EXPECT_TRUE(TodayWidgets::carryOverStacked(299));
    EXPECT_FALSE(TodayWidgets::carryOverStacked(300));
    EXPECT_TRUE(TodayWidgets::idlePromptCompact(379));
    EXPECT_FALSE(TodayWidgets::idlePromptCompact(380));
}
