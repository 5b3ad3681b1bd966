// The "Plan the week" page without QML: the week from the route, the steps and footer, last week looked
// back on, carrying unfinished tasks over (with undo), capacity, the backlog onto days, and finishing with
// an intention note, over a database in New York on Monday 5 January 2026.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/time/local_day.h"
#include "app/features/weekly_planning/weekly_planning_screen_model.h"
#include "app/features/weekly_planning/weekly_planning_settings.h"
#include "tests/app/features/weekly_planning/plan_week_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

QStringList column(const QVariantList& rows, const char* key) {
    QStringList out;
    for (const QVariant& row : rows)
        out << row.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

class PlanWeekScreenTest : public PlanWeekTest {
protected:
    std::unique_ptr<WeeklyPlanningScreenModel> model_;

    WeeklyPlanningScreenModel& screen(const QString& route = QStringLiteral("/plan-week")) {
        router().go(route);
        model_ = std::make_unique<WeeklyPlanningScreenModel>();
        model_->setMessenger(&messenger_);
        model_->attach(c());
        settle();
        return *model_;
    }
    void gesture(const std::function<void()>& act) { run(*model_, act); }
    SnackBarMessenger& toast() { return *c().read(planWeekToastMessengerProvider); }
    QString toastText() { return toast().current() ? toast().current()->text() : QString(); }
    QString toastAction() { return toast().current() ? toast().current()->actionLabel() : QString(); }
};

} // namespace

TEST_F(PlanWeekScreenTest, FollowsTheRouteAndKeepsTheStepAcrossWeeks) {
    auto& m = screen();
    EXPECT_EQ(m.week(), local(2026, 1, 4));
    EXPECT_EQ(m.subtitle(), "Jan 4 – 10, 2026 · This week");
    EXPECT_EQ(column(m.steps(), "label"),
              QStringList({"1. Last week", "2. Carry-over", "3. Capacity", "4. Backlog", "5. Intention"}));
    EXPECT_EQ(m.stepCounter(), "Step 1 of 5");
    EXPECT_FALSE(m.canGoBack());
    m.back();
    EXPECT_EQ(m.step(), 0);
    for (int i = 0; i < 6; ++i)
        m.next();
    EXPECT_EQ(m.step(), 4);
    EXPECT_TRUE(m.lastStep());
    EXPECT_EQ(m.stepCounter(), "Step 5 of 5");

    m.setIntention(QStringLiteral("Ship the release"));
    m.previousWeek();
    EXPECT_EQ(m.subtitle(), "Dec 28 – Jan 3, 2026 · Last week");
    EXPECT_EQ(m.intention(), "") << "another week clears the intention";
    EXPECT_EQ(m.step(), 4) << "and keeps the step";

    router().go("/plan-week/2026-02-26");
    EXPECT_EQ(m.week(), local(2026, 2, 22));
    m.goToday();
    EXPECT_EQ(m.week(), local(2026, 1, 4));
    m.goToStep(1);
    EXPECT_EQ(m.step(), 1);
}

TEST_F(PlanWeekScreenTest, EachStepHeadsItsBodyWithItsTitleSubtitleAndAction) {
    addTask("Fix login", local(2025, 12, 31));
    auto& m = screen();
    ASSERT_TRUE(m.draftAvailable());
    const struct {
        const char* title;
        const char* subtitleHolds;
        const char* action;
    } cases[] = {
        {"Last week, Dec 28 – Jan 3, 2026", "0 finished · 1 slipped · ", "Draft status"},
        {"Carry-over", "Decide where each unfinished task goes", "Move all to Mon, Jan 5"},
        {"Capacity", " free for tasks", ""},
        {"Backlog", "Drag backlog tasks onto a day", ""},
        {"Intention", "tagged \"weekly intention\"", ""},
    };
    for (int step = 0; step < 5; ++step) {
        const auto& c = cases[step];
        m.goToStep(step);
        EXPECT_EQ(m.stepTitle(), QString::fromUtf8(c.title)) << step;
        EXPECT_TRUE(m.stepSubtitle().contains(QString::fromUtf8(c.subtitleHolds)))
            << step << ": " << m.stepSubtitle().toStdString();
        EXPECT_EQ(m.stepAction(), QString::fromUtf8(c.action)) << step;
    }

    // The intention's action appears with a note for the week, and opens it.
    QSignalSpy head(&m, &WeeklyPlanningScreenModel::stepHeadChanged);
    await(markWeekPlanned(db().settingsDao(), local(2026, 1, 4), QStringLiteral("note-4")));
    settle();
    EXPECT_FALSE(head.isEmpty());
    EXPECT_EQ(m.stepAction(), "Open this week's note");
    m.runStepAction();
    EXPECT_EQ(router().location(), "/notes/note-4");

    // Carry-over's moves every task, with its undo.
    m.goToStep(1);
    gesture([&] { m.runStepAction(); });
    EXPECT_EQ(snackText(), "Carried forward 1 task");
    EXPECT_EQ(m.stepAction(), "");
}

TEST_F(PlanWeekScreenTest, LastWeekListsFinishedAndSlippedWithRecordedTime) {
    const QString website = addProject("Website", "#3366CC");
    addDoneTask("Ship release", local(2025, 12, 29, 15), website, local(2025, 12, 29));
    addDoneTask("Write notes", local(2025, 12, 30, 11));
    addDoneTask("Fix typo", local(2026, 1, 2, 9), website);
    const QString login = addTask("Fix login", local(2025, 12, 31));
    addTask("Older", local(2025, 12, 20));
    addEntry(std::nullopt, local(2025, 12, 29, 9), local(2025, 12, 29, 13));
    addEntry(login, local(2025, 12, 30, 9), local(2025, 12, 30, 12, 15));

    auto& m = screen();
    ASSERT_TRUE(m.replayLoaded());
    EXPECT_EQ(m.reportHeading(), "Last week, Dec 28 – Jan 3, 2026");
    EXPECT_EQ(m.reportWeek(), local(2025, 12, 28));
    EXPECT_EQ(m.replaySummaryText(), "3 finished · 1 slipped · 7h 15m recorded");
    EXPECT_EQ(column(m.finishedRows(), "title"), QStringList({"Ship release", "Write notes", "Fix typo"}));
    EXPECT_EQ(column(m.finishedRows(), "subtitle"), QStringList({"Website", "Inbox", "Website"}));
    EXPECT_EQ(column(m.slippedRows(), "title"), QStringList({"Fix login"}));
    EXPECT_EQ(column(m.slippedRows(), "subtitle"), QStringList({"Planned Wed, Dec 31"}));

    ASSERT_TRUE(m.draftAvailable());
    m.draftStatus();
    waitForDialog("StatusUpdateDialog");
    EXPECT_EQ(dialogProperties("StatusUpdateDialog").value("title"), "Weekly status draft");
    EXPECT_TRUE(dialogProperties("StatusUpdateDialog")
                    .value("text")
                    .toString()
                    .startsWith(QString::fromUtf8("Weekly status — Dec 28 – Jan 3, 2026")));
}

TEST_F(PlanWeekScreenTest, MoveAllCarriesOverAndUndoPutsEveryDateBack) {
    const QString login = addTask("Fix login", local(2025, 12, 31));
    const QString older = addTask("Older", local(2025, 12, 20));
    addTask("Today's", local(2026, 1, 5));
    auto& m = screen();
    ASSERT_TRUE(m.carryLoaded());
    EXPECT_EQ(column(m.carryRows(), "title"), QStringList({"Older", "Fix login"}));
    EXPECT_EQ(column(m.carryRows(), "subtitle"), QStringList({"From Sat, Dec 20", "From Wed, Dec 31"}));
    EXPECT_EQ(m.carryAllLabel(), "Move all to Mon, Jan 5");

    gesture([&] { m.carryAll(); });
    EXPECT_EQ(task(login).scheduledDate, local(2026, 1, 5));
    EXPECT_EQ(task(older).scheduledDate, local(2026, 1, 5));
    EXPECT_EQ(snackText(), "Carried forward 2 tasks");
    EXPECT_EQ(snackAction(), "Undo");
    EXPECT_EQ(m.carrySubtitle(), "Nothing left open from before Mon, Jan 5.");
    EXPECT_EQ(m.carryAllLabel(), "");

    messenger_.current()->triggerAction();
    settle();
    EXPECT_EQ(task(login).scheduledDate, local(2025, 12, 31));
    EXPECT_EQ(task(older).scheduledDate, local(2025, 12, 20));
    EXPECT_EQ(column(m.carryRows(), "title"), QStringList({"Older", "Fix login"}));
}

TEST_F(PlanWeekScreenTest, DayMenusOfferOnlyTheDaysAhead) {
    const QString login = addTask("Fix login", local(2025, 12, 31));
    const QString older = addTask("Older", local(2025, 12, 20));
    auto& m = screen();
    EXPECT_EQ(m.dayChoices(), QStringList({"Mon, Jan 5", "Tue, Jan 6", "Wed, Jan 7", "Thu, Jan 8",
                                           "Fri, Jan 9", "Sat, Jan 10"}));
    gesture([&] { m.rescheduleCarried(login, 2); });
    EXPECT_EQ(task(login).scheduledDate, local(2026, 1, 7));
    gesture([&] { m.moveCarriedToBacklog(older); });
    EXPECT_FALSE(task(older).scheduledDate);

    startAt(local(2026, 1, 10, 9));
    EXPECT_EQ(screen("/plan-week/2026-01-04").dayChoices(), QStringList())
        << "on the week's Saturday nothing lies ahead";
    EXPECT_EQ(screen().week(), local(2026, 1, 11)) << "and the week to plan is the next one";
}

TEST_F(PlanWeekScreenTest, WaitingTakesTheTrimmedAnswerAndIgnoresABlankOne) {
    const QString login = addTask("Fix login", local(2025, 12, 31));
    auto& m = screen();
    const struct {
        const char* answer;
        TaskStatus status;
        std::optional<QString> waitingOn;
    } cases[] = {
        {"   ", TaskStatus::todo, std::nullopt},
        {"  Dana  ", TaskStatus::waiting, QStringLiteral("Dana")},
    };
    for (const auto& c : cases) {
        QSignalSpy settled(&m, &WeeklyPlanningScreenModel::settled);
        m.waitOnSomeone(login);
        waitForDialog("WaitingOnDialog");
        EXPECT_EQ(dialogProperties("WaitingOnDialog").value("hint"), "Who or what \"Fix login\" waits on");
        navigator().close(navigator().idOf("WaitingOnDialog"), QString::fromLatin1(c.answer));
        ASSERT_TRUE(!settled.isEmpty() || settled.wait(5000)) << c.answer;
        settle();
        EXPECT_EQ(task(login).status, c.status) << c.answer;
        EXPECT_EQ(task(login).waitingOn, c.waitingOn) << c.answer;
    }
    EXPECT_EQ(task(login).waitingOnKind, WaitingOnKind::person);
}

TEST_F(PlanWeekScreenTest, DeleteNamesTrackedTimeFromAWholeMinuteAndAsksFirst) {
    const QString brief = addTask("Brief", local(2025, 12, 30));
    const QString login = addTask("Fix login", local(2025, 12, 31));
    addEntry(brief, local(2025, 12, 30, 9), local(2025, 12, 30, 9, 0, 59));
    addEntry(login, local(2025, 12, 31, 9), local(2025, 12, 31, 10, 30));
    auto& m = screen();

    const struct {
        QString id;
        const char* text;
        bool confirm;
    } cases[] = {
        {brief, "\"Brief\" will be permanently removed.", false},
        {login, "\"Fix login\" will be permanently removed, with its 1h 30m of tracked time.", true},
    };
    for (const auto& c : cases) {
        QSignalSpy settled(&m, &WeeklyPlanningScreenModel::settled);
        m.deleteCarried(c.id);
        waitForDialog("DeleteTaskDialog");
        EXPECT_EQ(dialogProperties("DeleteTaskDialog").value("text"), QString::fromUtf8(c.text));
        navigator().close(navigator().idOf("DeleteTaskDialog"), c.confirm);
        ASSERT_TRUE(!settled.isEmpty() || settled.wait(5000));
        settle();
        EXPECT_EQ(exists(c.id), !c.confirm) << c.text;
    }

    // The page closes while the tracked time is read: no dialog, nothing deleted.
    m.deleteCarried(brief);
    model_.reset();
    settle();
    EXPECT_EQ(navigator().count(), 0);
    EXPECT_TRUE(exists(brief));
}

TEST_F(PlanWeekScreenTest, AFailedRowWriteSaysWhy) {
    const QString login = addTask("Fix login", local(2025, 12, 31));
    refuse("tasks", "scheduled_date");
    auto& m = screen();
    gesture([&] { m.rescheduleCarried(login, 0); });
    EXPECT_TRUE(snackText().startsWith("Couldn't reschedule the task")) << snackText().toStdString();
    EXPECT_EQ(task(login).scheduledDate, local(2025, 12, 31));
    gesture([&] { m.carryAll(); });
    EXPECT_TRUE(snackText().startsWith("Couldn't carry the tasks forward")) << snackText().toStdString();
}

TEST_F(PlanWeekScreenTest, CapacityShowsEveryDayWithPastOnesGoneAndDetailsAhead) {
    startAt(local(2026, 1, 7, 8));
    addMeeting("Review", local(2026, 1, 8, 10), local(2026, 1, 8, 11, 30));
    addTask("Unsized one", local(2026, 1, 8));
    addTask("Unsized two", local(2026, 1, 8));
    addTask("Huge", local(2026, 1, 9), std::nullopt, 12 * 60);
    auto& m = screen();
    const QVariantList rows = m.capacityRows();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(column(rows, "label"), QStringList({"Sun, Jan 4", "Mon, Jan 5", "Tue, Jan 6", "Wed, Jan 7",
                                                  "Thu, Jan 8", "Fri, Jan 9", "Sat, Jan 10"}));
    QList<bool> gone, dimmed;
    for (const QVariant& row : rows) {
        gone << row.toMap().value("gone").toBool();
        dimmed << row.toMap().value("dimmed").toBool();
    }
    EXPECT_EQ(gone, QList<bool>({true, true, true, false, false, false, false}));
    EXPECT_EQ(dimmed, QList<bool>({true, true, true, false, false, false, true}));
    EXPECT_EQ(rows[4].toMap().value("details"), "1h 30m meetings · 2 unestimated");
    EXPECT_FALSE(rows[0].toMap().value("capacity").isValid()) << "a gone day has no bar";
    EXPECT_TRUE(m.capacitySubtitleText().endsWith(" free for tasks · 1 overfull day"))
        << m.capacitySubtitleText().toStdString();
}

TEST_F(PlanWeekScreenTest, BacklogRowsDropOnDaysAheadWithTheirFitWarning) {
    startAt(local(2026, 1, 7, 8));
    const QString small = addTask("Small", std::nullopt, std::nullopt, 45);
    const QString huge = addTask("Huge", std::nullopt, std::nullopt, 12 * 60);
    addTask("Medium", std::nullopt, std::nullopt, 90);
    addTask("Two hours", std::nullopt, std::nullopt, 120);
    const QString shipped = addDoneTask("Shipped", local(2026, 1, 7, 9), std::nullopt, local(2026, 1, 7));
    auto& m = screen();
    EXPECT_EQ(column(m.backlogRows(), "title").size(), 4);
    QMap<QString, QString> estimates;
    for (const QVariant& row : m.backlogRows())
        estimates.insert(row.toMap().value("title").toString(), row.toMap().value("subtitle").toString());
    EXPECT_EQ(estimates.value("Small"), "45m");
    EXPECT_EQ(estimates.value("Medium"), "1h 30m");
    EXPECT_EQ(estimates.value("Two hours"), "2h");

    const QVariantList cards = m.dayCards();
    ASSERT_EQ(cards.size(), 7);
    const QVariantList chips = cards[3].toMap().value("chips").toList();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0].toMap().value("id"), shipped);
    EXPECT_TRUE(chips[0].toMap().value("done").toBool());
    EXPECT_FALSE(cards[2].toMap().value("accepts").toBool());
    EXPECT_TRUE(cards[3].toMap().value("accepts").toBool());

    const auto payload = [](const QString& id) {
        return QVariantMap{{"taskId", id}, {"title", "t"}, {"color", "#336699"}};
    };
    m.dropOnDay(2, payload(small));
    settle();
    EXPECT_FALSE(task(small).scheduledDate) << "a past day takes nothing";

    gesture([&] { m.dropOnDay(4, payload(small)); });
    EXPECT_EQ(task(small).scheduledDate, local(2026, 1, 8));
    EXPECT_EQ(snackText(), "") << "a task that fits brings no warning";

    gesture([&] { m.scheduleBacklog(huge, 2); });
    EXPECT_EQ(task(huge).scheduledDate, local(2026, 1, 9)) << "the third day ahead, Friday";
    EXPECT_FALSE(snackText().isEmpty()) << "the day can't hold it, and says so";
}

TEST_F(PlanWeekScreenTest, FinishingWithoutTextMarksTheWeekAndMakesNoNote) {
    auto& m = screen();
    m.goToStep(4);
    gesture([&] { m.finish(); });
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(settings().weeklyPlannedWeek, local(2026, 1, 4));
    EXPECT_FALSE(settings().weeklyIntentionNoteId);
    EXPECT_TRUE(await(db().notesDao().watchAllNotes().first()).empty());
    EXPECT_EQ(toastText(), "Week of Jan 4 planned");
    EXPECT_EQ(toastAction(), "");
    EXPECT_EQ(router().location(), "/week");
}

TEST_F(PlanWeekScreenTest, FinishingWithTextKeepsItInTheWeeksTaggedNoteAndAddsToIt) {
    auto& m = screen();
    m.setIntention(QStringLiteral("  Ship the release  "));
    gesture([&] { m.finish(); });
    const auto noteId = settings().weeklyIntentionNoteId;
    ASSERT_TRUE(noteId);
    auto note = await(db().notesDao().getNoteById(*noteId));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, "Week of Jan 4 — intention");
    EXPECT_EQ(note->contentPlain.trimmed(), "Ship the release");
    const auto tags = await(db().notesDao().getTagsForNote(*noteId));
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "weekly intention");
    EXPECT_EQ(toastText(), "Week of Jan 4 planned");
    EXPECT_EQ(toastAction(), "Open note");
    toast().current()->triggerAction();
    EXPECT_EQ(router().location(), "/notes/" + *noteId);

    auto& again = screen();
    EXPECT_TRUE(again.hasIntentionNote());
    again.setIntention(QStringLiteral("Rest on Friday"));
    gesture([&] { again.finish(); });
    EXPECT_EQ(settings().weeklyIntentionNoteId, noteId);
    note = await(db().notesDao().getNoteById(*noteId));
    EXPECT_TRUE(note->contentPlain.contains("Ship the release\nRest on Friday"))
        << note->contentPlain.toStdString();
    EXPECT_EQ(await(db().notesDao().watchAllNotes().first()).size(), 1u);
}

TEST_F(PlanWeekScreenTest, AFailedFinishClearsBusyAndARetryAddsTheTextOnce) {
    refusePlannedWeek();
    auto& m = screen();
    m.setIntention(QStringLiteral("Ship the release"));
    gesture([&] { m.finish(); });
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(snackText(), "Couldn't finish planning. Try again.");
    EXPECT_EQ(m.intention(), "") << "the text is already in the note";
    EXPECT_FALSE(settings().weeklyPlannedWeek);
    EXPECT_EQ(router().location(), "/plan-week");

    allowPlannedWeek();
    gesture([&] { m.finish(); });
    const auto noteId = settings().weeklyIntentionNoteId;
    ASSERT_TRUE(noteId) << "the retry links the note the failed finish made";
    EXPECT_EQ(await(db().notesDao().getNoteById(*noteId))->contentPlain.trimmed(), "Ship the release");
    EXPECT_EQ(await(db().notesDao().watchAllNotes().first()).size(), 1u);
}
