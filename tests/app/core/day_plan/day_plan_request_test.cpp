// What the day plan asks the on-device model: the day, each backlog task's facts, and which tasks fit.
#include "app/core/day_plan/day_plan_classifier.h"
#include "app/core/day_plan/day_plan_request.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

// Tuesday 4 March 2025, 10:00, business hours 8–17, with room left in the day.
DayLoad tuesdayLoad() {
    DayLoad load;
    load.day = localMidnight(QDate(2025, 3, 4));
    load.now = local(2025, 3, 4, 10, 0);
    load.meetingMinutes = 90;
    load.meetingMinutesAhead = 60;
    load.scheduledTaskCount = 2;
    load.committedMinutes = 90;
    return load;
}

DayPlanCandidate candidate(const QString& id, const QString& title = QStringLiteral("Task")) {
    DayPlanCandidate c;
    c.taskId = id;
    c.title = title;
    return c;
}

QByteArray factsOf(const DayPlanCandidate& c, const DayLoad& load) {
    const auto request = DayPlanRequest::build({c}, load);
    return request ? request->subjects.front().second.facts.toJson() : QByteArray("no request");
}

} // namespace

TEST(DayPlanRequest, AsksNothingWithoutCandidatesOrFreeMinutes) {
    test::ScopedTimeZone zone{"America/New_York"};
    EXPECT_FALSE(DayPlanRequest::build({}, tuesdayLoad()));

    DayLoad evening = tuesdayLoad();
    evening.now = local(2025, 3, 4, 17, 30);
    EXPECT_FALSE(DayPlanRequest::build({candidate("a")}, evening)) << "after the business end";

    DayLoad full = tuesdayLoad();
    full.committedMinutes = 600;
    EXPECT_FALSE(DayPlanRequest::build({candidate("a")}, full)) << "committed work fills the day";
}

TEST(DayPlanRequest, TheContextDescribesTheDayInOrder) {
    test::ScopedTimeZone zone{"America/New_York"};
    const auto request = DayPlanRequest::build({candidate("a")}, tuesdayLoad());
    ASSERT_TRUE(request);
    EXPECT_EQ(QString::fromUtf8(request->context.toJson()),
              QStringLiteral("{\"day\":{\"date\":\"2025-03-04 Tuesday\",\"local_time\":\"2025-03-04 10:00 "
                             "Tuesday\",\"time_of_day\":\"morning\",\"business_hours\":\"8:00–17:00\","
                             "\"meeting_minutes_today\":90,\"meeting_minutes_still_ahead\":60,"
                             "\"working_minutes_left\":420,\"tasks_already_scheduled_today\":2,"
                             "\"minutes_already_committed_today\":90,\"free_minutes_left\":270}}"));
}

TEST(DayPlanRequest, EachTaskIsOneChoiceAmongTheBucketsInOrder) {
    test::ScopedTimeZone zone{"America/New_York"};
    const auto request = DayPlanRequest::build({candidate("t1"), candidate("t2")}, tuesdayLoad());
    ASSERT_TRUE(request);
    ASSERT_EQ(request->subjects.size(), 2u);
    EXPECT_EQ(request->taskIds, (std::vector<QString>{"t1", "t2"}));
    for (const auto& [id, subject] : request->subjects) {
        ASSERT_EQ(subject.questions.size(), 1u);
        EXPECT_EQ(subject.questions.front().first, id);
        const auto* question = std::get_if<ChoiceQuestion>(&subject.questions.front().second);
        ASSERT_TRUE(question);
        EXPECT_EQ(
            question->instructions,
            QStringLiteral("When should this backlog task be worked on? Judge it against the day in the "
                           "context — what is left of it, and what is already on it."));
        QStringList keys;
        for (const DecisionOption& option : question->options)
            keys << option.key;
        EXPECT_EQ(keys, (QStringList{"today", "thisWeek", "later", "stay"}));
        EXPECT_TRUE(question->options.front().description.startsWith("Put it on today."));
        EXPECT_TRUE(question->options.back().description.endsWith("Prefer this over a guess."));
    }
}

TEST(DayPlanRequest, TaskFactsKeepTheirOrderAndCountCalendarDays) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        test::ScopedTimeZone scoped{zone};
        const DayLoad load = tuesdayLoad();
        struct Case {
            const char* name;
            std::function<void(DayPlanCandidate&)> adjust;
            DayLoad load;
            const char* facts;
        };
        const Case cases[] = {
            {"bare", [](DayPlanCandidate&) {}, load,
             R"({"title":"Task","project":"none","last_worked":"never"})"},
            {"described, in a project",
             [](DayPlanCandidate& c) {
                 c.description = QStringLiteral("  Draft the outline \n");
                 c.projectName = QStringLiteral("Website");
             },
             load,
             R"({"title":"Task","description":"Draft the outline","project":"Website","last_worked":"never"})"},
            {"blank description", [](DayPlanCandidate& c) { c.description = QStringLiteral("   "); }, load,
             R"({"title":"Task","project":"none","last_worked":"never"})"},
            {"due today", [](DayPlanCandidate& c) { c.dueDate = localMidnight(QDate(2025, 3, 4)); }, load,
             R"({"title":"Task","project":"none","due":"2025-03-04 Tuesday","days_until_due":0,"last_worked":"never"})"},
            {"due yesterday", [](DayPlanCandidate& c) { c.dueDate = localMidnight(QDate(2025, 3, 3)); }, load,
             R"({"title":"Task","project":"none","due":"2025-03-03 Monday","days_until_due":-1,"last_worked":"never"})"},
            {"worked on, with time spent and an estimate",
             [](DayPlanCandidate& c) {
                 c.lastWorkedAt = local(2025, 3, 1, 23, 30);
                 c.minutesSpent = 45;
                 c.estimatedMinutes = 60;
             },
             load,
             R"({"title":"Task","project":"none","last_worked":"2025-03-01 Saturday","days_since_last_worked":3,"minutes_already_spent":45,"estimated_minutes":60,"estimated_minutes_remaining":15})"},
            {"over its estimate",
             [](DayPlanCandidate& c) {
                 c.minutesSpent = 90;
                 c.estimatedMinutes = 60;
             },
             load,
             R"({"title":"Task","project":"none","last_worked":"never","minutes_already_spent":90,"estimated_minutes":60,"estimated_minutes_remaining":0})"},
        };
        for (const Case& k : cases) {
            DayPlanCandidate c = candidate("a");
            k.adjust(c);
            EXPECT_EQ(factsOf(c, k.load), QByteArray(k.facts)) << zone << ": " << k.name;
        }
    }
}

TEST(DayPlanRequest, DaysUntilDueCountDatesAcrossTheClockChange) {
    // New York springs forward on Sunday 8 March 2026, Havana at its midnight that day.
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        test::ScopedTimeZone scoped{zone};
        DayLoad saturday;
        saturday.day = localMidnight(QDate(2026, 3, 7));
        saturday.now = local(2026, 3, 7, 9, 0);
        DayPlanCandidate c = candidate("a");
        c.dueDate = localMidnight(QDate(2026, 3, 10));
        c.lastWorkedAt = localMidnight(QDate(2026, 3, 4));
        EXPECT_EQ(
            factsOf(c, saturday),
            QByteArray(R"({"title":"Task","project":"none","due":"2026-03-10 Tuesday","days_until_due":3,)"
                       R"("last_worked":"2026-03-04 Wednesday","days_since_last_worked":3})"))
            << zone;
    }
}

TEST(DayPlanRequest, BeyondFortyTheTaskSortingLastIsLeftOut) {
    test::ScopedTimeZone zone{"America/New_York"};
    const QDateTime now = local(2025, 3, 4, 10, 0);
    const auto due = [](int day) { return localMidnight(QDate(2025, 3, day)); };
    struct Case {
        const char* name;
        // The 41st candidate, added to forty dated ones due 5 March and worked on yesterday.
        std::function<void(DayPlanCandidate&)> last;
        // What else changes in the forty, if anything.
        std::function<void(std::vector<DayPlanCandidate>&)> others;
        QString leftOut;
    };
    const Case cases[] = {
        {"an undated, never worked task goes before a dated one",
         [](DayPlanCandidate& c) { c.title = "Aardvark"; }, [](auto&) {}, "extra"},
        {"among undated never-worked tasks the last by title (code unit order: a after Z)",
         [](DayPlanCandidate& c) { c.title = "alpha"; },
         [](std::vector<DayPlanCandidate>& list) {
             list[3].dueDate.reset();
             list[3].lastWorkedAt.reset();
             list[3].title = "Zulu";
         },
         "extra"},
        {"undated but all worked: the one worked longest ago",
         [&](DayPlanCandidate& c) { c.lastWorkedAt = now.addDays(-2); },
         [&](std::vector<DayPlanCandidate>& list) {
             list[7].dueDate.reset();
             list[7].lastWorkedAt = now.addDays(-9);
         },
         "t7"},
        {"all dated: the one due latest", [&](DayPlanCandidate& c) { c.dueDate = due(6); },
         [&](std::vector<DayPlanCandidate>& list) { list[12].dueDate = due(20); }, "t12"},
    };
    for (const Case& k : cases) {
        std::vector<DayPlanCandidate> list;
        for (int i = 0; i < 40; ++i) {
            DayPlanCandidate c = candidate(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i));
            c.dueDate = due(5);
            c.lastWorkedAt = now.addDays(-1);
            list.push_back(c);
        }
        k.others(list);
        DayPlanCandidate extra = candidate("extra");
        k.last(extra);
        list.insert(list.begin() + 20, extra);

        const auto request = DayPlanRequest::build(list, tuesdayLoad());
        ASSERT_TRUE(request) << k.name;
        ASSERT_EQ(request->taskIds.size(), 40u) << k.name;
        EXPECT_EQ(std::count(request->taskIds.begin(), request->taskIds.end(), k.leftOut), 0) << k.name;
    }

    // Forty or fewer are asked about in the order given.
    std::vector<DayPlanCandidate> forty;
    for (int i = 40; i > 0; --i)
        forty.push_back(candidate(QString::number(i)));
    const auto request = DayPlanRequest::build(forty, tuesdayLoad());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->taskIds.front(), "40");
    EXPECT_EQ(request->taskIds.back(), "1");
}

TEST(DayPlanSuggestions, SureTodayAnswersOnlySurestFirstAtMostSeven) {
    using B = DayPlanBucket;
    const std::vector<DayPlanProposal> mixed{
        {"B", B::today, 0.9}, {"A", B::today, 0.9}, {"C", B::today, 0.6}, {"D", B::thisWeek, 0.9}};
    EXPECT_EQ(suggestedForToday(mixed),
              (std::vector<DayPlanProposal>{{"A", B::today, 0.9}, {"B", B::today, 0.9}}));

    std::vector<DayPlanProposal> nine;
    for (const char* id : {"i", "h", "g", "f", "e"})
        nine.push_back({id, B::today, 0.75});
    for (const char* id : {"d", "c", "b", "a"})
        nine.push_back({id, B::today, 0.9});
    std::vector<QString> ids;
    for (const DayPlanProposal& p : suggestedForToday(nine))
        ids.push_back(p.taskId);
    EXPECT_EQ(ids, (std::vector<QString>{"a", "b", "c", "d", "e", "f", "g"}));
}
