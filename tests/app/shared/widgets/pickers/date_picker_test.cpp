// The calendar date picker: where it opens and how far it goes.
#include "app/shared/widgets/pickers/date_picker.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

TEST(DatePicker, OpensOnTheFieldsDayElseToday) {
    // Havana: 10 March 2024 has no midnight; today is still that day.
    ScopedTimeZone zone("America/Havana");
    TestClock clock(local(2024, 3, 10, 1, 30));
    ScopedClock scoped(clock);
    DatePickerModel picker;
    EXPECT_EQ(picker.title(), "March 2024");
    EXPECT_TRUE(picker.isToday(2024, 2, 10));
    EXPECT_FALSE(picker.isSelected(2024, 2, 10)) << "an empty field selects nothing";

    picker.setSelectedDate(QStringLiteral("2026-03-10"));
    EXPECT_EQ(picker.year(), 2026);
    EXPECT_EQ(picker.monthIndex(), 2);
    EXPECT_TRUE(picker.isSelected(2026, 2, 10));
    EXPECT_EQ(picker.dayText(2026, 2, 10), "2026-03-10");
    picker.nextMonth();
    EXPECT_EQ(picker.title(), "April 2026");

    picker.setSelectedDate(QString());
    EXPECT_EQ(picker.title(), "March 2024");
}

TEST(DatePicker, StaysWithinTheFirstAndLastDay) {
    ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2024, 3, 12, 9, 0));
    ScopedClock scoped(clock);
    DatePickerModel picker;
    picker.setSelectedDate(QStringLiteral("2000-01-15"));
    EXPECT_FALSE(picker.canGoBack());
    picker.previousMonth();
    EXPECT_EQ(picker.title(), "January 2000");
    EXPECT_TRUE(picker.isSelectable(2000, 0, 1));
    EXPECT_FALSE(picker.isSelectable(1999, 11, 31));

    picker.setSelectedDate(QStringLiteral("2099-12-31"));
    ASSERT_TRUE(picker.canGoForward());
    picker.nextMonth();
    EXPECT_EQ(picker.title(), "January 2100");
    EXPECT_FALSE(picker.canGoForward());
    EXPECT_TRUE(picker.isSelectable(2100, 0, 1));
    EXPECT_FALSE(picker.isSelectable(2100, 0, 2));
}
