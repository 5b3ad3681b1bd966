#include "app/features/time_tracking/away_handler.h"
#include "app/features/time_tracking/away_prompt_model.h"
#include "tests/support/scoped_time_zone.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace orvel;
using test::local;

namespace {

// Away 10:00–10:40 on 9 March 2026 (the day after New York moves its clocks) from "Write report" in
// the project "p-orvel"; "Review" is today's other open task.
class AwayPromptModelTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    std::unique_ptr<AwayPromptModel> open(AwayPromptRequest request) {
        auto model = std::make_unique<AwayPromptModel>();
        // The dialog hands the navigator's properties on one by one, in no particular order.
        const QVariantMap properties = awayPromptProperties(request);
        for (auto it = properties.begin(); it != properties.end(); ++it)
            model->setProperty(it.key().toUtf8().constData(), it.value());
        return model;
    }
    AwayPromptRequest request() {
        AwayPromptRequest r;
        r.others = {{QStringLiteral("t-review"), QStringLiteral("Review")}};
        r.projects = {{QStringLiteral("p-hiring"), QStringLiteral("Hiring")},
                      {QStringLiteral("p-orvel"), QStringLiteral("Orvel")}};
        r.span = {local(2026, 3, 9, 10, 0), local(2026, 3, 9, 10, 40)};
        r.projectId = QStringLiteral("p-orvel");
        r.taskTitle = QStringLiteral("Write report");
        return r;
    }
};

TEST_F(AwayPromptModelTest, SaysHowLongAndWhenAndStartsOnTheTask) {
    const auto model = open(request());
    EXPECT_EQ(model->title(), "You were away 40m");
    EXPECT_EQ(model->text(), "10:00 AM – 10:40 AM. A break, a hallway meeting, or still on Write report? "
                             "Tracking paused while you were gone.");
    EXPECT_EQ(model->keepLabel(), "Still on Write report");
    EXPECT_EQ(model->choice(), "keep");
    EXPECT_EQ(model->answer(), AwayAttribution(KeepOnTask{}));
    EXPECT_TRUE(model->canSave());
}

TEST_F(AwayPromptModelTest, EachChoiceAnswersWhatTheResolverExpects) {
    struct Case {
        const char* name;
        std::function<void(AwayPromptModel&)> choose;
        std::optional<AwayAttribution> answer;
    };
    const Case cases[] = {
        {"keep", [](AwayPromptModel&) {}, KeepOnTask{}},
        {"discard", [](AwayPromptModel& m) { m.setChoice(QStringLiteral("discard")); }, DiscardAway{}},
        {"other, nothing picked", [](AwayPromptModel& m) { m.setChoice(QStringLiteral("other")); },
         std::nullopt},
        {"other, a task",
         [](AwayPromptModel& m) {
             m.setChoice(QStringLiteral("other"));
             m.setTargetIndex(0);
         },
         LogToTask{QStringLiteral("t-review")}},
        {"other, a project after the tasks",
         [](AwayPromptModel& m) {
             m.setChoice(QStringLiteral("other"));
             m.setTargetIndex(1);
         },
         LogToProject{QStringLiteral("p-hiring")}},
        {"meeting, as it opens", [](AwayPromptModel& m) { m.setChoice(QStringLiteral("meeting")); },
         LogAsMeeting{QStringLiteral("Ad-hoc meeting"), QStringLiteral("p-orvel")}},
        {"meeting, title trimmed, no project",
         [](AwayPromptModel& m) {
             m.setChoice(QStringLiteral("meeting"));
             m.setMeetingTitle(QStringLiteral("  Hallway sync "));
             m.setMeetingProjectIndex(0);
         },
         LogAsMeeting{QStringLiteral("Hallway sync"), std::nullopt}},
        {"meeting, title of spaces",
         [](AwayPromptModel& m) {
             m.setChoice(QStringLiteral("meeting"));
             m.setMeetingTitle(QStringLiteral("   "));
         },
         std::nullopt},
        {"meeting, then back to keep",
         [](AwayPromptModel& m) {
             m.setChoice(QStringLiteral("meeting"));
             m.setMeetingTitle(QString());
             m.setChoice(QStringLiteral("keep"));
         },
         KeepOnTask{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = open(request());
        c.choose(*model);
        EXPECT_EQ(model->answer(), c.answer);
        EXPECT_EQ(model->canSave(), c.answer.has_value());
        // What leaves the dialog reads back as the same answer; no answer leaves nothing.
        EXPECT_EQ(awayAttributionFromMap(model->answerValue()), c.answer);
    }
}

TEST_F(AwayPromptModelTest, TheDropDownsListTasksThenProjects) {
    const auto model = open(request());
    const QVariantList targets = model->targets();
    ASSERT_EQ(targets.size(), 3);
    EXPECT_EQ(targets[0].toMap().value("label"), "Review");
    EXPECT_FALSE(targets[0].toMap().value("project").toBool());
    EXPECT_EQ(targets[2].toMap().value("label"), "Orvel");
    EXPECT_TRUE(targets[2].toMap().value("project").toBool());
    EXPECT_EQ(model->meetingProjects(), QStringList({"No project", "Hiring", "Orvel"}));
    EXPECT_EQ(model->meetingProjectIndex(), 2);
}

TEST_F(AwayPromptModelTest, TheMeetingProjectStartsOnNoneWhenThePausedOneIsNotOffered) {
    for (const std::optional<QString>& paused :
         {std::optional<QString>(), std::optional<QString>("p-gone")}) {
        AwayPromptRequest r = request();
        r.projectId = paused;
        const auto model = open(r);
        model->setChoice(QStringLiteral("meeting"));
        EXPECT_EQ(model->meetingProjectIndex(), 0);
        EXPECT_EQ(model->answer(),
                  AwayAttribution(LogAsMeeting{QStringLiteral("Ad-hoc meeting"), std::nullopt}));
    }
}

TEST_F(AwayPromptModelTest, WithNothingElseTodayTheOtherChoiceCannotBeSaved) {
    AwayPromptRequest r = request();
    r.others.clear();
    r.projects.clear();
    const auto model = open(r);
    model->setChoice(QStringLiteral("other"));
    EXPECT_TRUE(model->targets().isEmpty());
    model->setTargetIndex(0);
    EXPECT_EQ(model->targetIndex(), -1);
    EXPECT_FALSE(model->canSave());
    EXPECT_EQ(model->meetingProjects(), QStringList({"No project"}));
}

TEST_F(AwayPromptModelTest, TheTitleCountsWholeHoursAndMinutesAcrossAClockChange) {
    // New York springs forward at 2:00 on 8 March 2026: 1:30 to 3:35 local is 1 h 5 m of real time.
    AwayPromptRequest r = request();
    r.span = {local(2026, 3, 8, 1, 30), local(2026, 3, 8, 3, 35)};
    const auto model = open(r);
    EXPECT_EQ(model->title(), "You were away 1h 5m");
    EXPECT_TRUE(model->text().startsWith("1:30 AM – 3:35 AM."));
}

} // namespace
