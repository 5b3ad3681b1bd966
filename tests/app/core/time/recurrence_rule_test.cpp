// The rule engine wrapper: what it accepts, and that starting a series later gives exactly the
// instances counting from its start would.
#include "app/core/time/recurrence_rule.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QDateTime reading(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// The first five instances at or after `from`: started there by the wrapper, or read from the series
// start and filtered here.
QStringList firstFive(const QString& rule, const QDateTime& start, const QDateTime& from, bool startThere) {
    RecurrenceInstances instances(RecurrenceRule(rule), start,
                                  startThere ? std::optional(from) : std::nullopt);
    QStringList out;
    while (out.size() < 5) {
        const auto next = instances.nextTime();
        if (!next) break;
        if (*next >= from) out << next->toString(Qt::ISODate);
    }
    return out;
}

} // namespace

TEST(RecurrenceRule, ReadsRulesStrictly) {
    for (const char* rule : {"RRULE:FREQ=DAILY", "FREQ=DAILY", "rrule:FREQ=DAILY", " RRULE: FREQ=DAILY "})
        EXPECT_EQ(RecurrenceRule(QString::fromLatin1(rule)).frequency(), RecurrenceFrequency::daily) << rule;
    for (const char* rule : {"RRULE:FREQ=DAILY;FREQ=WEEKLY", "RRULE:FREQ=WEEKLY;BYDAY=MO;BYDAY=TU",
                             "RRULE:FREQ=FORTNIGHTLY", "RRULE:BYDAY=MO", "RRULE:FREQ=DAILY;INTERVAL=0", ""})
        EXPECT_THROW(RecurrenceRule(QString::fromLatin1(rule)), RecurrenceRuleError) << rule;

    const RecurrenceRule hourly(QStringLiteral("RRULE:FREQ=HOURLY;BYMINUTE=15;COUNT=3"));
    EXPECT_TRUE(hourly.isSubDaily());
    EXPECT_TRUE(hourly.setsTimeOfDay());
    EXPECT_TRUE(hourly.hasCount());
    EXPECT_FALSE(RecurrenceRule(QStringLiteral("FREQ=WEEKLY")).setsTimeOfDay());
}

TEST(RecurrenceRule, StartingLaterMatchesCountingFromTheStart) {
    const QDateTime start = reading(2024, 1, 1, 10);
    const char* const rules[] = {
        "FREQ=DAILY",
        "FREQ=DAILY;COUNT=40",
        "FREQ=HOURLY;INTERVAL=5",
        "FREQ=HOURLY;INTERVAL=3;BYDAY=MO,WE",
        "FREQ=MINUTELY;INTERVAL=7",
        "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH",
        "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU",
        "FREQ=WEEKLY;UNTIL=20240301T100000Z",
    };
    for (const QDateTime& from :
         {reading(2024, 1, 3, 11), reading(2024, 2, 29, 23, 59), reading(2025, 1, 1)}) {
        for (const char* rule : rules) {
            const QString text = QString::fromLatin1(rule);
            EXPECT_EQ(firstFive(text, start, from, true), firstFive(text, start, from, false))
                << rule << " from " << from.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(RecurrenceRule, DaysAndLimits) {
    RecurrenceInstances days(RecurrenceRule(QStringLiteral("FREQ=WEEKLY;COUNT=3")), QDate(2024, 1, 1),
                             QDate(2024, 1, 9));
    EXPECT_EQ(days.nextDay(), QDate(2024, 1, 15)) << "the third and last";
    EXPECT_FALSE(days.nextDay());
    EXPECT_FALSE(days.reachedReadLimit());

    RecurrenceInstances limited(RecurrenceRule(QStringLiteral("FREQ=SECONDLY")), reading(2024, 1, 1),
                                std::nullopt, 3);
    int read = 0;
    while (limited.nextTime())
        ++read;
    EXPECT_EQ(read, 3);
    EXPECT_TRUE(limited.reachedReadLimit());
}

TEST(RecurrenceRule, UntilCanMoveToAnotherClock) {
    const RecurrenceRule rule(QStringLiteral("RRULE:FREQ=DAILY;UNTIL=20240103T120000Z"));
    EXPECT_EQ(rule.utcUntil(), reading(2024, 1, 3, 12));
    EXPECT_FALSE(RecurrenceRule(QStringLiteral("FREQ=DAILY;UNTIL=20240103")).utcUntil());

    // New York's wall clock reads 07:00 at 12:00 UTC: a 10:00 series ends the day before.
    RecurrenceInstances instances(rule.withUntil(reading(2024, 1, 3, 7)), reading(2024, 1, 1, 10));
    QStringList out;
    while (const auto next = instances.nextTime())
        out << next->toString(Qt::ISODate);
    EXPECT_EQ(out, (QStringList{"2024-01-01T10:00:00Z", "2024-01-02T10:00:00Z"}));
}
