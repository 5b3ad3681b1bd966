// The time picker's 12-hour dial over a 24-hour answer.
#include "app/shared/widgets/pickers/time_picker.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(TimePicker, TheDialReadsAndSetsA24HourTime) {
    TimePickerModel clock;
    clock.setTime(QStringLiteral("00:07"));
    EXPECT_EQ(clock.hour(), 12);
    EXPECT_FALSE(clock.pm());
    EXPECT_EQ(clock.text(), "12:07 AM");

    clock.setPm(true);
    EXPECT_EQ(clock.time(), "12:07");
    EXPECT_EQ(clock.text(), "12:07 PM");

    clock.setHour(9);
    clock.setMinute(5);
    EXPECT_EQ(clock.time(), "21:05");
    clock.setPm(false);
    EXPECT_EQ(clock.time(), "09:05");
    EXPECT_EQ(clock.text(), "9:05 AM");

    clock.setHour(13);
    clock.setMinute(60);
    clock.setTime(QStringLiteral("25:00"));
    EXPECT_EQ(clock.time(), "09:05") << "out-of-range input changes nothing";
}
