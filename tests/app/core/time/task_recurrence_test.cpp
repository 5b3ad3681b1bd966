#include "app/core/time/task_recurrence.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// New York changes its clocks, so a day lost or gained would show up as a wrong date or time.
class TaskRecurrenceTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
};

QDateTime day(int y, int m, int d) {
    return QDate(y, m, d).startOfDay(Qt::LocalTime);
}

std::string text(const std::optional<QDateTime>& value) {
    if (!value) return "none";
    return value->toString(Qt::ISODate).toStdString() + (value->timeSpec() == Qt::LocalTime ? " local" : "");
}

std::string text(const std::optional<QString>& value) {
    return value ? value->toStdString() : "none";
}

} // namespace

TEST_F(TaskRecurrenceTest, Occurrences_FollowTheRuleOnCalendarDays) {
    enum Ask { First, Next };
    struct Case {
        const char* name;
        Ask ask;
        const char* rule;
        QDate anchor; // the day to count from, for First
        QDate last;
        QDate today;
        bool open;
        QDate expected; // invalid: none
    };
    const QDate none;
    const QDate jan1(2025, 1, 1); // a Wednesday
    const char* weeklyMonday = "RRULE:FREQ=WEEKLY;BYDAY=MO";
    const char* monthly31 = "RRULE:FREQ=MONTHLY;BYMONTHDAY=31,-1;BYSETPOS=1";
    const char* daily = "RRULE:FREQ=DAILY";
    const Case cases[] = {
        {"weekly on Monday counted from a Wednesday starts on the Monday",
         First,
         weeklyMonday,
         jan1,
         {},
         {},
         false,
         QDate(2025, 1, 6)},
        {"a day the rule allows is its own first occurrence",
         First,
         weeklyMonday,
         QDate(2025, 1, 6),
         {},
         {},
         false,
         QDate(2025, 1, 6)},
        {"31st or last day: 28 February",
         First,
         monthly31,
         QDate(2025, 2, 1),
         {},
         {},
         false,
         QDate(2025, 2, 28)},
        {"31st or last day: 29 February of a leap year",
         First,
         monthly31,
         QDate(2024, 2, 1),
         {},
         {},
         false,
         QDate(2024, 2, 29)},
        {"31st or last day: 30 April",
         First,
         monthly31,
         QDate(2025, 4, 2),
         {},
         {},
         false,
         QDate(2025, 4, 30)},
        {"31st or last day: the 31st where the month has one",
         First,
         monthly31,
         QDate(2025, 5, 1),
         {},
         {},
         false,
         QDate(2025, 5, 31)},
        {"31st or last day: from 31 January to 28 February", Next, monthly31, QDate(2025, 1, 31),
         QDate(2025, 1, 31), QDate(2025, 2, 28), true, QDate(2025, 2, 28)},
        {"29th or last day: from 28 February back to the 29th", Next,
         "RRULE:FREQ=MONTHLY;BYMONTHDAY=29,-1;BYSETPOS=1", QDate(2025, 1, 29), QDate(2025, 2, 28),
         QDate(2025, 2, 28), false, QDate(2025, 3, 29)},
        {"an UNTIL in the past leaves no occurrence",
         First,
         "RRULE:FREQ=DAILY;UNTIL=20200101",
         jan1,
         {},
         {},
         false,
         none},
        {"an UNTIL in the past: only the missed last day is due", Next, "RRULE:FREQ=DAILY;UNTIL=20200101",
         QDate(2019, 12, 1), QDate(2019, 12, 30), jan1, true, QDate(2020, 1, 1)},
        {"an UNTIL in the past: nothing after it", Next, "RRULE:FREQ=DAILY;UNTIL=20200101",
         QDate(2019, 12, 1), QDate(2020, 1, 1), jan1, false, none},
        {"an UNTIL given as a date includes that day",
         First,
         "RRULE:FREQ=DAILY;UNTIL=20250103",
         QDate(2025, 1, 3),
         {},
         {},
         false,
         QDate(2025, 1, 3)},
        {"a used-up COUNT ends the series", Next, "RRULE:FREQ=DAILY;COUNT=3", jan1, QDate(2025, 1, 3),
         QDate(2025, 1, 10), false, none},
        {"a first instance beyond the horizon is none",
         First,
         "RRULE:FREQ=YEARLY;INTERVAL=10;BYMONTH=1;BYMONTHDAY=1",
         QDate(2025, 6, 1),
         {},
         {},
         false,
         none},
        {"horizon: 2927 days ahead is still found", Next, "RRULE:FREQ=DAILY;INTERVAL=2927", jan1, jan1, jan1,
         false, jan1.addDays(2927)},
        {"horizon: 2928 days ahead is not", Next, "RRULE:FREQ=DAILY;INTERVAL=2928", jan1, jan1, jan1, false,
         none},
        {"horizon: counted from today when today is later", Next, "RRULE:FREQ=DAILY;INTERVAL=2928", jan1,
         jan1, jan1.addDays(1), false, jan1.addDays(2928)},
        {"daily, five days since the last: only today's, open one or not", Next, daily, jan1,
         QDate(2025, 1, 5), QDate(2025, 1, 10), true, QDate(2025, 1, 10)},
        {"daily, five days since the last, none open: today's", Next, daily, jan1, QDate(2025, 1, 5),
         QDate(2025, 1, 10), false, QDate(2025, 1, 10)},
        {"daily, today's produced and open: nothing", Next, daily, jan1, QDate(2025, 1, 10),
         QDate(2025, 1, 10), true, none},
        {"daily, today's produced and done: tomorrow's", Next, daily, jan1, QDate(2025, 1, 10),
         QDate(2025, 1, 10), false, QDate(2025, 1, 11)},
        {"weekly, open and nothing due: nothing", Next, weeklyMonday, QDate(2025, 1, 6), QDate(2025, 1, 6),
         QDate(2025, 1, 8), true, none},
        {"weekly, nothing open and nothing due: next week's", Next, weeklyMonday, QDate(2025, 1, 6),
         QDate(2025, 1, 6), QDate(2025, 1, 8), false, QDate(2025, 1, 13)},
        {"weekly, missed weeks: only the latest due Monday", Next, weeklyMonday, QDate(2025, 1, 6),
         QDate(2025, 1, 6), QDate(2025, 1, 29), true, QDate(2025, 1, 27)},
        {"weekly, last placed ahead of today: the one after it", Next, weeklyMonday, QDate(2025, 1, 6),
         QDate(2025, 1, 20), QDate(2025, 1, 8), false, QDate(2025, 1, 27)},
        {"every other Friday skips the off week", Next, "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR", jan1,
         QDate(2025, 1, 3), QDate(2025, 1, 10), false, QDate(2025, 1, 17)},
        {"daily onto the 23-hour day", Next, daily, QDate(2025, 3, 1), QDate(2025, 3, 8), QDate(2025, 3, 9),
         true, QDate(2025, 3, 9)},
        {"daily past the 23-hour day", Next, daily, QDate(2025, 3, 1), QDate(2025, 3, 9), QDate(2025, 3, 9),
         false, QDate(2025, 3, 10)},
        {"weekly onto the 25-hour day",
         First,
         "RRULE:FREQ=WEEKLY;BYDAY=SU",
         QDate(2025, 10, 30),
         {},
         {},
         false,
         QDate(2025, 11, 2)},
        {"weekly anchored before the clocks change", Next, "RRULE:FREQ=WEEKLY;BYDAY=SU", QDate(2025, 10, 5),
         QDate(2025, 10, 26), QDate(2025, 11, 5), true, QDate(2025, 11, 2)},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> result = c.ask == First
                                                    ? firstOccurrence(c.rule, c.anchor.startOfDay())
                                                    : nextOccurrence({.rule = c.rule,
                                                                      .anchor = c.anchor.startOfDay(),
                                                                      .lastOccurrence = c.last.startOfDay(),
                                                                      .today = c.today.startOfDay(),
                                                                      .hasOpenOccurrence = c.open});
        const std::optional<QDateTime> expected =
            c.expected.isValid() ? std::optional(c.expected.startOfDay(Qt::LocalTime)) : std::nullopt;
        EXPECT_EQ(text(result), text(expected)) << c.name;
    }
}

TEST_F(TaskRecurrenceTest, Occurrences_ReadOnlyTheDateOfTheDaysGiven) {
    // 23:30 on a Wednesday still counts from that Wednesday.
    EXPECT_EQ(firstOccurrence("RRULE:FREQ=WEEKLY;BYDAY=WE", QDateTime(QDate(2025, 1, 1), QTime(23, 30))),
              day(2025, 1, 1));
    // A stored UTC value names the local day it falls in: in New York it is still the evening before.
    EXPECT_EQ(firstOccurrence("RRULE:FREQ=DAILY", QDateTime(QDate(2025, 1, 2), QTime(2, 0), Qt::UTC)),
              day(2025, 1, 1));
}

TEST_F(TaskRecurrenceTest, UnreadableRule_FailsOnlyItsOwnSeries) {
    const char* unreadable[] = {
        "RRULE:FREQ=FORTNIGHTLY",
        "RRULE:FREQ=DAILY;FOO=BAR",
        "RRULE:",
        "no rule at all",
        "RRULE:FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31", // read, but the engine refuses to expand it
        "RRULE:FREQ=MINUTELY",                       // a task repeats by days
    };
    for (const char* rule : unreadable) {
        try {
            firstOccurrence(rule, day(2025, 1, 1));
            ADD_FAILURE() << "firstOccurrence accepted " << rule;
        } catch (const InvalidRecurrenceRule& error) {
            EXPECT_EQ(error.rule(), QString::fromUtf8(rule));
            EXPECT_FALSE(error.reason().isEmpty()) << rule;
            EXPECT_NE(std::string(error.what()).find(rule), std::string::npos) << error.what();
        }
        EXPECT_THROW(nextOccurrence({.rule = rule,
                                     .anchor = day(2025, 1, 1),
                                     .lastOccurrence = day(2025, 1, 1),
                                     .today = day(2025, 1, 9)}),
                     InvalidRecurrenceRule)
            << rule;
    }

    // A sweep over several series skips the broken one and still advances the others after it.
    const QString series[] = {"RRULE:FREQ=DAILY", "RRULE:FREQ=FORTNIGHTLY", "RRULE:FREQ=WEEKLY;BYDAY=TH"};
    QStringList produced;
    for (const QString& rule : series) {
        try {
            const auto next = nextOccurrence({.rule = rule,
                                              .anchor = day(2025, 1, 1),
                                              .lastOccurrence = day(2025, 1, 1),
                                              .today = day(2025, 1, 9)});
            produced << (next ? next->date().toString(Qt::ISODate) : QStringLiteral("none"));
        } catch (const InvalidRecurrenceRule& error) {
            produced << QStringLiteral("skipped");
        }
    }
    EXPECT_EQ(produced, (QStringList{"2025-01-09", "skipped", "2025-01-09"}));
}

TEST_F(TaskRecurrenceTest, Presets_GiveTheirRulesAndDescriptions) {
    struct Case {
        const char* name;
        TaskRepeat repeat;
        QDate anchor;
        std::optional<QString> rule;
        const char* description;
    };
    const QDate sunday(2025, 1, 5);
    const Case cases[] = {
        {"none", TaskRepeat::none, sunday, std::nullopt, "Does not repeat"},
        {"daily", TaskRepeat::daily, sunday, "RRULE:FREQ=DAILY", "Daily"},
        {"weekdays", TaskRepeat::weekdays, sunday, "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", "Every weekday"},
        {"weekly on a Sunday", TaskRepeat::weekly, sunday, "RRULE:FREQ=WEEKLY;BYDAY=SU", "Weekly on Sunday"},
        {"weekly on a Monday", TaskRepeat::weekly, QDate(2025, 1, 6), "RRULE:FREQ=WEEKLY;BYDAY=MO",
         "Weekly on Monday"},
        {"monthly on the 1st", TaskRepeat::monthly, QDate(2025, 1, 1), "RRULE:FREQ=MONTHLY;BYMONTHDAY=1",
         "Monthly on the 1st"},
        {"monthly on the 28th", TaskRepeat::monthly, QDate(2025, 2, 28), "RRULE:FREQ=MONTHLY;BYMONTHDAY=28",
         "Monthly on the 28th"},
        {"monthly on the 29th", TaskRepeat::monthly, QDate(2025, 1, 29),
         "RRULE:FREQ=MONTHLY;BYMONTHDAY=29,-1;BYSETPOS=1", "Monthly on the 29th (or last day)"},
        {"monthly on the 31st", TaskRepeat::monthly, QDate(2025, 1, 31),
         "RRULE:FREQ=MONTHLY;BYMONTHDAY=31,-1;BYSETPOS=1", "Monthly on the 31st (or last day)"},
        {"custom", TaskRepeat::custom, sunday, std::nullopt, "Does not repeat"},
    };
    for (const auto& c : cases) {
        const auto rule = ruleFor(c.repeat, c.anchor.startOfDay());
        EXPECT_EQ(text(rule), text(c.rule)) << c.name;
        EXPECT_EQ(describeRepeat(rule), QString::fromUtf8(c.description)) << c.name;
    }
}

TEST_F(TaskRecurrenceTest, Describe_NamesKnownShapesAndShowsOtherRulesAsTheirParts) {
    struct Case {
        const char* rule;
        const char* description;
    };
    const Case cases[] = {
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=2", "Monthly on the 2nd"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=3", "Monthly on the 3rd"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=4", "Monthly on the 4th"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=11", "Monthly on the 11th"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=12", "Monthly on the 12th"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=13", "Monthly on the 13th"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=21", "Monthly on the 21st"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=22", "Monthly on the 22nd"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=23", "Monthly on the 23rd"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=30,-1;BYSETPOS=1", "Monthly on the 30th (or last day)"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=111", "Monthly on the 111th"},
        {"RRULE:FREQ=MONTHLY;BYMONTHDAY=99999999999999999999",
         "FREQ=MONTHLY;BYMONTHDAY=99999999999999999999"},
        {"RRULE:FREQ=WEEKLY;BYDAY=SA", "Weekly on Saturday"},
        {"RRULE:FREQ=WEEKLY;BYDAY=XY", "FREQ=WEEKLY;BYDAY=XY"},
        {"RRULE:FREQ=WEEKLY;BYDAY=MO,TH", "FREQ=WEEKLY;BYDAY=MO,TH"},
        {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR", "FREQ=WEEKLY;INTERVAL=2;BYDAY=FR"},
        // Presets are matched exactly; a lower-case rule only loses its prefix.
        {"rrule:freq=daily", "freq=daily"},
        {"RRULE:FREQ=WEEKLY;BYDAY=mo", "FREQ=WEEKLY;BYDAY=mo"},
        {"FREQ=YEARLY", "FREQ=YEARLY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeRepeat(QString::fromUtf8(c.rule)), QString::fromUtf8(c.description)) << c.rule;
}

TEST_F(TaskRecurrenceTest, CustomRule_IsNormalisedOrRefused) {
    struct Case {
        const char* text;
        std::optional<QString> rule;
    };
    const QString everyOtherFriday = "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR";
    const Case cases[] = {
        {"freq=weekly;interval=2;byday=fr", everyOtherFriday},
        {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=FR", everyOtherFriday},
        {"  rRule:  FREQ=WEEKLY;INTERVAL=2;BYDAY=FR \n", everyOtherFriday},
        {"FREQ=MONTHLY;BYDAY=-1FR", "RRULE:FREQ=MONTHLY;BYDAY=-1FR"},
        {"FREQ=DAILY;RSCALE=GREGORIAN", "RRULE:FREQ=DAILY;RSCALE=GREGORIAN"},
        {"FREQ=DAILY;UNTIL=20250115", "RRULE:FREQ=DAILY;UNTIL=20250115"}, // ends today: still one left
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"RRULE:", std::nullopt},
        {"FREQ=HOURLY", std::nullopt},
        {"FREQ=MINUTELY;INTERVAL=30", std::nullopt},
        {"FREQ=DAILY;BYHOUR=9", std::nullopt},
        {"FREQ=WEEKLY;BYMINUTE=15", std::nullopt},
        {"FREQ=DAILY;BYSECOND=1", std::nullopt},
        {"every other friday", std::nullopt},
        {"FREQ=DAILY;COUNT=0", std::nullopt},
        {"FREQ=DAILY;UNTIL=20200101", std::nullopt},
        {"FREQ=DAILY;UNTIL=20250114", std::nullopt}, // ended yesterday
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", std::nullopt},
    };
    const QDateTime today = day(2025, 1, 15);
    for (const auto& c : cases)
        EXPECT_EQ(text(parseCustomRule(QString::fromUtf8(c.text), today)), text(c.rule)) << c.text;
}

TEST_F(TaskRecurrenceTest, CustomRule_CountsFromTheReplaceableClockByDefault) {
    struct FixedClock final : Clock {
        QDateTime now() const override { return QDateTime(QDate(2019, 12, 31), QTime(9, 0)); }
    } fixed;
    setClock(&fixed);
    const auto rule = parseCustomRule("FREQ=DAILY;UNTIL=20200101");
    setClock(nullptr);
    EXPECT_EQ(text(rule), "RRULE:FREQ=DAILY;UNTIL=20200101");
}
