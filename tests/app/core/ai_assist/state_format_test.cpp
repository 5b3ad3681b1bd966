#include "app/core/ai_assist/state_format.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {
QDateTime utc(const char* text) {
    return QDateTime::fromString(QLatin1String(text), Qt::ISODate).toUTC();
}
} // namespace

TEST(StateFormat, WritesLocalFieldsWithEnglishWeekdays) {
    const test::ScopedTimeZone zone("America/New_York");
    QLocale::setDefault(QLocale(QLocale::German));
    const QDateTime friday = QDateTime(QDate(2025, 3, 7), QTime(9, 5));

    EXPECT_EQ(formatLocalTime(friday), "2025-03-07 09:05 Friday");
    EXPECT_EQ(formatLocalTime(friday.toUTC()), "2025-03-07 09:05 Friday") << "a stored UTC value reads local";
    EXPECT_EQ(formatLocalDate(QDate(2025, 3, 7)), "2025-03-07 Friday");
    EXPECT_EQ(formatLocalDate(QDate(987, 1, 2)), "987-01-02 Tuesday") << "the year is not padded";
    // Just after the clocks sprang forward.
    EXPECT_EQ(formatLocalTime(utc("2025-03-09T07:30:00Z")), "2025-03-09 03:30 Sunday");
    QLocale::setDefault(QLocale::c());
}

TEST(StateFormat, DaysTurnWhereTheClocksJumpAtMidnight) {
    const test::ScopedTimeZone zone("America/Havana");
    EXPECT_EQ(formatLocalTime(utc("2025-03-09T04:59:00Z")), "2025-03-08 23:59 Saturday");
    EXPECT_EQ(formatLocalTime(utc("2025-03-09T05:00:00Z")), "2025-03-09 01:00 Sunday");
    EXPECT_EQ(timeOfDayLabel(utc("2025-03-09T05:00:00Z")), "night");
}

TEST(StateFormat, NamesTheTimeOfDayByTheLocalHour) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    const struct {
        QTime time;
        const char* label;
    } cases[] = {
        {QTime(0, 0), "night"},     {QTime(5, 59), "night"},     {QTime(6, 0), "morning"},
        {QTime(11, 59), "morning"}, {QTime(12, 0), "afternoon"}, {QTime(16, 59), "afternoon"},
        {QTime(17, 0), "evening"},  {QTime(21, 59), "evening"},  {QTime(22, 0), "night"},
    };
    for (const auto& c : cases) {
        const QDateTime local = QDateTime(QDate(2025, 3, 30), c.time); // the day Berlin moves to summer time
        if (!local.isValid()) continue;
        EXPECT_EQ(timeOfDayLabel(local.toUTC()), c.label) << c.time.toString().toStdString();
    }
}
