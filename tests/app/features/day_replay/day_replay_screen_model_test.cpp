// The replay screen's model over a database: the day it shows, its rows, the standup draft and the
// reflection's saves.
#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/router/router.h"
#include "app/features/day_replay/day_replay_screen_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/app/features/day_replay/replay_day_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

std::shared_ptr<const RouteTable> replayRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/replay"),
             .page = QStringLiteral("DayReplayScreen"),
             .children = {{.path = QStringLiteral(":day"), .page = QStringLiteral("DayReplayScreen")}}},
            {.path = QStringLiteral("/notes"),
             .page = QStringLiteral("NotesScreen"),
             .children = {{.path = QStringLiteral(":id"), .page = QStringLiteral("NoteEditorScreen")}}},
        },
        QStringLiteral("/replay"));
}

// The clock stands at Tuesday 4 March 2025, 10:00 in New York.
class DayReplayScreenModelTest : public ScheduleDataTest {
protected:
    SnackBarMessenger messenger_;
    std::unique_ptr<DayReplayScreenModel> model_;

    void SetUp() override { makeContainer({routeTableProvider.overrideWithValue(replayRoutes())}); }

    DayReplayScreenModel& open(const QString& location = QStringLiteral("/replay")) {
        c().read(routerProvider)->go(location);
        model_ = std::make_unique<DayReplayScreenModel>();
        model_->setMessenger(&messenger_);
        model_->attach(c());
        settle();
        return *model_;
    }
    std::optional<QString> stored(const QDateTime& day) {
        const auto row = await(db().dayReflectionsDao().watchForDate(day).first());
        return row ? std::optional(row->whatMattered) : std::nullopt;
    }
    void leaveField(const QString& text) {
        model_->setReflectionFocused(true);
        model_->editReflection(text);
        model_->setReflectionFocused(false);
        settle();
    }
    void failReflectionWrites() {
        write([](SqlConnection& c) {
            c.executeScript(QStringLiteral(
                "CREATE TRIGGER refuse_insert BEFORE INSERT ON day_reflections BEGIN SELECT RAISE(ABORT, "
                "'disk "
                "full'); END; CREATE TRIGGER refuse_update BEFORE UPDATE ON day_reflections BEGIN SELECT "
                "RAISE(ABORT, 'disk full'); END;"));
        });
    }
};

} // namespace

TEST_F(DayReplayScreenModelTest, ShowsTheRoutesDayOrTodayAndSteps) {
    DayReplayScreenModel& routed = open(QStringLiteral("/replay/2025-03-02"));
    EXPECT_EQ(routed.title(), QStringLiteral("Sunday"));
    EXPECT_EQ(routed.subtitle(), QStringLiteral("Sunday, March 2, 2025"));
    EXPECT_EQ(routed.emptyHeading(), QStringLiteral("A quiet day"));

    DayReplayScreenModel& model = open();
    EXPECT_EQ(model.title(), QStringLiteral("Today"));
    EXPECT_EQ(model.emptyHeading(), QStringLiteral("The day is still young"));
    model.previousDay();
    EXPECT_EQ(model.title(), QStringLiteral("Yesterday"));
    model.nextDay();
    model.nextDay();
    EXPECT_EQ(model.title(), QStringLiteral("Tomorrow"));
    model.goToday();
    EXPECT_EQ(model.day(), local(2025, 3, 4));
    EXPECT_EQ(c().read(routerProvider)->location(), QStringLiteral("/replay")); // the route stays
}

TEST_F(DayReplayScreenModelTest, AFullDayListsItsSectionsAndTheStandupDraft) {
    const auto ids = writeReplayDay(db(), local(2025, 3, 3));
    DayReplayScreenModel& model = open(QStringLiteral("/replay/2025-03-03"));
    EXPECT_EQ(model.title(), QStringLiteral("Yesterday"));
    EXPECT_FALSE(model.isEmpty());
    EXPECT_EQ(model.headline(), QStringLiteral("A full day of focus.")); // 8 hours clocked
    ASSERT_EQ(model.meetings().size(), 1);
    EXPECT_EQ(model.meetings()[0].toMap().value("subtitle"), QStringLiteral("10:00 AM – 11:00 AM · Website"));
    EXPECT_EQ(model.completedHeader(), QStringLiteral("1 completed"));
    EXPECT_EQ(model.carriedHeader(), QStringLiteral("1 carrying over"));
    ASSERT_EQ(model.agentWork().size(), 1);
    EXPECT_EQ(model.agentWork()[0].toMap().value("subtitle"),
              QStringLiteral("Build bot · working · Running tests"));
    ASSERT_EQ(model.notes().size(), 1);
    EXPECT_EQ(model.notes()[0].toMap().value("badge"), QStringLiteral("Created"));

    // Bars are shares of the largest row: Website's 3 hours against Docs' one.
    const QVariantList projects = model.projects();
    ASSERT_EQ(projects.size(), 2);
    const auto fraction = [&](int row) {
        return projects[row].toMap().value("segments").toList()[0].toMap().value("fraction").toDouble();
    };
    EXPECT_DOUBLE_EQ(fraction(0), 1.0);
    EXPECT_DOUBLE_EQ(fraction(1), 1.0 / 3);

    ASSERT_TRUE(model.draftAvailable());
    model.draftStandup();
    const auto navigator = c().read(rootNavigatorKey);
    ASSERT_EQ(navigator->openDialogs(), QStringList{QStringLiteral("StatusUpdateDialog")});
    const QVariantMap shown = navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_EQ(shown.value("title"), QStringLiteral("Standup draft"));
    EXPECT_TRUE(shown.value("text").toString().startsWith(
        QStringLiteral("Standup — Mon, Mar 3\n\nDone\n- Website: Fix login")));
    navigator->dismissAll();

    model.openNote(ids.note);
    EXPECT_EQ(c().read(routerProvider)->location(), QStringLiteral("/notes/") + ids.note);
}

TEST_F(DayReplayScreenModelTest, TheReflectionSavesOnLeavingAndSubmitAndWritesOnlyChanges) {
    DayReplayScreenModel& model = open();
    const QDateTime today = local(2025, 3, 4);
    leaveField(QStringLiteral("  Shipped the login fix "));
    EXPECT_EQ(stored(today), std::optional<QString>(QStringLiteral("Shipped the login fix")));
    EXPECT_EQ(model.reflectionText(), QStringLiteral("Shipped the login fix"));

    // The same text with spaces around writes nothing: a refused write would show a snack bar.
    failReflectionWrites();
    leaveField(QStringLiteral("Shipped the login fix  "));
    EXPECT_EQ(messenger_.current(), nullptr);
    write([](SqlConnection& c) {
        c.executeScript(QStringLiteral("DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;"));
    });

    model.editReflection(QStringLiteral("Paired with Ann"));
    model.submitReflection();
    settle();
    EXPECT_EQ(stored(today), std::optional<QString>(QStringLiteral("Paired with Ann")));

    leaveField(QString());
    EXPECT_EQ(stored(today), std::nullopt);
}

TEST_F(DayReplayScreenModelTest, TheStandupDraftTakesInAReflectionStillBeingTyped) {
    writeReplayDay(db(), local(2025, 3, 3));
    DayReplayScreenModel& model = open(QStringLiteral("/replay/2025-03-03"));
    ASSERT_TRUE(model.draftAvailable());
    model.setReflectionFocused(true);
    model.editReflection(QStringLiteral("Shipped the login fix"));
    model.draftStandup(); // the field still has focus: nothing was saved yet
    const auto navigator = c().read(rootNavigatorKey);
    ASSERT_TRUE(waitUntil([&] { return navigator->openDialogs().size() == 1; }));
    const QVariantMap shown = navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_TRUE(shown.value("text").toString().startsWith(
        QStringLiteral("Standup — Mon, Mar 3\n\nHighlight: Shipped the login fix\n\nDone")))
        << shown.value("text").toString().toStdString();
    EXPECT_EQ(stored(local(2025, 3, 3)), std::optional<QString>(QStringLiteral("Shipped the login fix")));
    navigator->dismissAll();
}

TEST_F(DayReplayScreenModelTest, TypedTextIsNotOverwrittenAndAnotherDayReplacesIt) {
    const QDateTime today = local(2025, 3, 4);
    await(db().dayReflectionsDao().setWhatMattered(local(2025, 3, 3), QStringLiteral("Monday's line")));
    DayReplayScreenModel& model = open();
    model.setReflectionFocused(true);
    model.editReflection(QStringLiteral("Half typed"));
    await(db().dayReflectionsDao().setWhatMattered(today, QStringLiteral("From another window")));
    settle();
    EXPECT_EQ(model.reflectionText(), QStringLiteral("Half typed"));

    model.previousDay(); // leaving the day saves it
    settle();
    EXPECT_EQ(model.reflectionText(), QStringLiteral("Monday's line"));
    EXPECT_EQ(stored(today), std::optional<QString>(QStringLiteral("Half typed")));
}

TEST_F(DayReplayScreenModelTest, AFailedSaveSaysSoAndKeepsTheText) {
    DayReplayScreenModel& model = open();
    failReflectionWrites();
    leaveField(QStringLiteral("Worth keeping"));
    ASSERT_NE(messenger_.current(), nullptr);
    EXPECT_EQ(messenger_.current()->text(), QStringLiteral("Couldn't save your reflection. Try again."));
    EXPECT_EQ(model.reflectionText(), QStringLiteral("Worth keeping"));
    // Another change of the day's replay leaves the field alone.
    addTask(QStringLiteral("Later"), local(2025, 3, 4));
    settle();
    EXPECT_EQ(model.reflectionText(), QStringLiteral("Worth keeping"));
}
