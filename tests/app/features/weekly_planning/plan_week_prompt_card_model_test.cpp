// The prompt on Today: which week it offers from the settings, Start, and Skip with its undo, over a
// database in New York.
#include "app/features/weekly_planning/plan_week_prompt_card_model.h"
#include "app/features/weekly_planning/weekly_planning_settings.h"
#include "tests/app/features/weekly_planning/plan_week_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

class PlanWeekPromptTest : public PlanWeekTest {
protected:
    std::unique_ptr<PlanWeekPromptCardModel> model_;

    PlanWeekPromptCardModel& card() {
        model_ = std::make_unique<PlanWeekPromptCardModel>();
        model_->setMessenger(&messenger_);
        model_->attach(c());
        settle();
        return *model_;
    }
    void setWeekday(qint64 weekday) {
        SettingsCompanion change;
        change.weeklyPlanningPromptWeekday = weekday;
        await(db().settingsDao().update(change));
        settle();
    }
};

} // namespace

TEST_F(PlanWeekPromptTest, OffersTheWeekOnItsWeekdayAndStartsItsPlanning) {
    startAt(local(2026, 1, 10, 9)); // a Saturday
    auto& prompt = card();
    EXPECT_TRUE(prompt.shown()) << "the Monday prompt still stands on Saturday";
    EXPECT_EQ(prompt.text(), "Week of January 4 · last week, carry-over, capacity, backlog");

    setWeekday(5);
    ASSERT_TRUE(prompt.shown());
    EXPECT_EQ(prompt.week(), local(2026, 1, 11));
    EXPECT_EQ(prompt.text(), "Week of January 11 · last week, carry-over, capacity, backlog");
    prompt.start();
    EXPECT_EQ(router().location(), "/plan-week/2026-01-11");

    await(markWeekPlanned(db().settingsDao(), local(2026, 1, 11)));
    settle();
    EXPECT_FALSE(prompt.shown()) << "the card hides once that week is planned";

    for (qint64 off : {0, 8}) {
        await(markWeekPlanned(db().settingsDao(), local(2026, 1, 4)));
        setWeekday(off);
        EXPECT_FALSE(prompt.shown()) << off;
    }
}

TEST_F(PlanWeekPromptTest, SkipRecordsTheWeekAndUndoRestoresBothColumns) {
    await(markWeekPlanned(db().settingsDao(), local(2025, 12, 28), QStringLiteral("note-28")));
    auto& prompt = card();
    ASSERT_TRUE(prompt.shown());
    run(prompt, [&] { prompt.skip(); });
    EXPECT_EQ(settings().weeklyPlannedWeek, local(2026, 1, 4));
    EXPECT_FALSE(settings().weeklyIntentionNoteId);
    EXPECT_FALSE(prompt.shown());
    EXPECT_EQ(snackText(), "Weekly planning skipped");
    EXPECT_EQ(snackAction(), "Undo");

    messenger_.current()->triggerAction();
    settle();
    EXPECT_EQ(settings().weeklyPlannedWeek, local(2025, 12, 28));
    EXPECT_EQ(settings().weeklyIntentionNoteId, QStringLiteral("note-28"));
    EXPECT_TRUE(prompt.shown());
}

TEST_F(PlanWeekPromptTest, AFailedSkipSaysSoAndKeepsTheCard) {
    refusePlannedWeek();
    auto& prompt = card();
    run(prompt, [&] { prompt.skip(); });
    EXPECT_EQ(snackText(), "Couldn't skip this week. Try again.");
    EXPECT_TRUE(prompt.shown());
}
