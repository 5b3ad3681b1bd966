// The morning briefing card's rules: its sections and row texts, the row actions, and accepting or
// skipping with an undo, over a temporary database in New York on Tuesday 10 March 2026.
#include "app/core/briefing/morning_briefing_providers.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/features/morning_briefing/morning_briefing_card_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using test::await;
using test::local;

namespace {

TaskWithProject taskRow(const QString& title, std::optional<QDateTime> scheduled,
                        std::optional<QDateTime> due, std::optional<qint64> estimate = std::nullopt) {
    TaskWithProject row;
    row.task.id = title;
    row.task.title = title;
    if (scheduled) row.task.scheduledDate = scheduled->toUTC();
    if (due) row.task.dueDate = due->toUTC();
    row.task.estimatedDuration = estimate;
    return row;
}

struct ShownRow {
    QString section;
    QString title;
    QString subtitle;
    bool warning;
    bool operator==(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& r, std::ostream* os) {
    *os << r.section.toStdString() << " / " << r.title.toStdString() << " / \"" << r.subtitle.toStdString()
        << "\"" << (r.warning ? " (warning)" : "");
}

std::vector<ShownRow> shownRows(const std::vector<BriefingSection>& sections) {
    std::vector<ShownRow> out;
    for (const auto& s : sections)
        for (const auto& r : s.rows)
            out.push_back({s.title, r.title, r.subtitle, r.warning});
    return out;
}

class BriefingCardTest : public test::ScheduleDataTest {
protected:
    SnackBarMessenger messenger_;
    std::unique_ptr<MorningBriefingCardModel> model_;

    void SetUp() override {
        clock_.set(local(2026, 3, 10, 8));
        makeContainer();
    }

    MorningBriefingCardModel& card(bool withMessenger = true) {
        model_ = std::make_unique<MorningBriefingCardModel>();
        if (withMessenger) model_->setMessenger(&messenger_);
        model_->attach(c());
        settle();
        return *model_;
    }
    // Runs a gesture of the card and waits for its writes and the card's refresh.
    void run(const std::function<void()>& gesture) {
        QSignalSpy settled(model_.get(), &MorningBriefingCardModel::settled);
        gesture();
        ASSERT_TRUE(settled.wait(5000));
        settle();
    }
    Task task(const QString& id) { return *await(db().tasksDao().getTaskById(id)); }
    std::optional<QDateTime> dismissedOn() {
        return await(db().settingsDao().watchSettings().first()).morningBriefingDismissedOn;
    }
    void refuseWrites(const char* column) {
        write([column](SqlConnection& conn) {
            conn.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF %1 ON tasks "
                                        "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END")
                             .arg(QLatin1String(column)));
            return 0;
        });
    }
    QString snackText() { return messenger_.current() ? messenger_.current()->text() : QString(); }
};

} // namespace

TEST(BriefingSections, RowsCarryTheirSectionSubtitleAndWarning) {
    test::ScopedTimeZone zone("America/New_York");
    MorningBriefing b;
    b.day = local(2026, 3, 10);
    CalEvent tentative;
    tentative.id = QStringLiteral("m1");
    tentative.title = QStringLiteral("Standup");
    tentative.start = local(2026, 3, 10, 9);
    tentative.end = local(2026, 3, 10, 9, 30);
    tentative.responseStatus = CalendarResponseStatus::tentative;
    b.meetings = {tentative};
    b.carriedOver = {taskRow("Left open", local(2026, 3, 6), local(2026, 3, 8)),
                     taskRow("Quiet carry", local(2026, 3, 9), std::nullopt)};
    b.planned = {taskRow("Late today", local(2026, 3, 10), local(2026, 3, 9), 90),
                 taskRow("Due tonight", local(2026, 3, 10), local(2026, 3, 10, 23)),
                 taskRow("Hour", local(2026, 3, 10), std::nullopt, 60),
                 taskRow("Bare", local(2026, 3, 10), {})};
    b.deadlines = {
        {taskRow("Report", local(2026, 3, 23), local(2026, 3, 20)), DeadlineRisk::scheduledAfterDue},
        {taskRow("Invoice", std::nullopt, local(2026, 3, 10)), DeadlineRisk::dueToday}};
    b.followUps = {{taskRow("Contract", std::nullopt, std::nullopt), QStringLiteral("Dana"), 3},
                   {taskRow("Quote", std::nullopt, std::nullopt), QStringLiteral("Dana"), 1},
                   {taskRow("Review", std::nullopt, local(2026, 3, 9)), QStringLiteral("Ann"), 0}};
    b.agentWork = {{taskRow("Refactor", std::nullopt, std::nullopt), QStringLiteral("Codex"),
                    QStringLiteral("Tests pass")},
                   {taskRow("Spike", std::nullopt, std::nullopt), QStringLiteral("Agent"), std::nullopt}};

    const std::vector<ShownRow> expected = {
        {"Meetings", "Standup", "9:00 AM – 9:30 AM", false},
        {"Carried over", "Left open", "From Fri, Mar 6 · Overdue · was due Sun, Mar 8", true},
        {"Carried over", "Quiet carry", "From Mon, Mar 9", false},
        {"Today's plan", "Late today", "1h 30m · Overdue · was due Mon, Mar 9", true},
        {"Today's plan", "Due tonight", "Due today", true},
        {"Today's plan", "Hour", "1h", false},
        {"Today's plan", "Bare", "", false},
        {"Deadlines", "Report", "Due Fri, Mar 20, scheduled Mon, Mar 23", true},
        {"Deadlines", "Invoice", "Due today", true},
        {"Follow up", "Contract", "Waiting on Dana · follow-up 3 days late", false},
        {"Follow up", "Quote", "Waiting on Dana · follow-up 1 day late", false},
        {"Follow up", "Review", "Waiting on Ann · follow up today", true},
        {"Agent work", "Refactor", "Codex · Tests pass", false},
        {"Agent work", "Spike", "Agent", false},
    };
    const auto sections = briefingSections(b);
    EXPECT_EQ(shownRows(sections), expected);

    // Each section's actions, by their keys.
    const auto keysOf = [&](int section) {
        QStringList keys;
        const BriefingRow& row = sections[section].rows[0];
        for (const auto& a : row.actions)
            keys << briefingActionKey(a.action, row.id);
        return keys;
    };
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_TRUE(sections[0].rows[0].actions.empty());
    EXPECT_EQ(keysOf(1), QStringList({"briefing-today-Left open", "briefing-tomorrow-Left open",
                                      "briefing-backlog-Left open"}));
    EXPECT_EQ(keysOf(2), QStringList({"briefing-tomorrow-Late today", "briefing-backlog-Late today"}));
    EXPECT_EQ(keysOf(3), QStringList({"briefing-today-Report"}));
    EXPECT_EQ(keysOf(4), QStringList({"briefing-push-follow-up-Contract", "briefing-stop-waiting-Contract",
                                      "briefing-done-Contract"}));
    EXPECT_TRUE(sections[5].rows[0].actions.empty());
    // A task without a project has no colour; a meeting keeps its own.
    EXPECT_FALSE(sections[1].rows[0].color);
}

TEST_F(BriefingCardTest, TheCardShowsTheDaysSectionsUnderItsHeader) {
    addTask("Left open", local(2026, 3, 7));
    addMeeting("Standup", local(2026, 3, 10, 9), local(2026, 3, 10, 9, 30));
    auto& model = card();
    EXPECT_TRUE(model.shown());
    EXPECT_EQ(model.title(), "Morning briefing");
    EXPECT_EQ(model.dayTitle(), "Tuesday, March 10");
    EXPECT_EQ(model.acceptLabel(), "Accept plan");
    EXPECT_EQ(model.skipLabel(), "Skip for today");
    const QVariantList sections = model.sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap().value("title"), "Meetings");
    EXPECT_EQ(sections[1].toMap().value("index"), 1);
    const QVariantMap carried = model.rows(1, 0, 1).value(0).toMap();
    EXPECT_EQ(carried.value("subtitle"), "From Sat, Mar 7");
    EXPECT_EQ(carried.value("actions").toList().size(), 3);
}

TEST_F(BriefingCardTest, ASectionsRowsComeInBlocksOfKindsAndAreBuiltOnlyWhenAskedFor) {
    constexpr int carriedCount = briefingRowsPerBlock * 2 + 5;
    // Every other one overdue, so the rows are of two kinds.
    for (int i = 0; i < carriedCount; ++i)
        addTask(QStringLiteral("Left %1").arg(i, 2, 10, QLatin1Char('0')), local(2026, 3, 7),
                i % 2 ? std::optional(local(2026, 3, 8)) : std::nullopt);
    auto& model = card();
    const QVariantList sections = model.sections();
    ASSERT_GE(sections.size(), 1);
    ASSERT_EQ(sections[0].toMap().value("key"), "carriedOver");
    const QVariantList blocks = sections[0].toMap().value("blocks").toList();
    ASSERT_EQ(blocks.size(), 3);
    int rows = 0;
    for (const QVariant& value : blocks) {
        const QVariantMap block = value.toMap();
        EXPECT_EQ(block.value("first"), rows);
        const int count = block.value("count").toInt();
        const QVariantList kinds = block.value("kinds").toList();
        ASSERT_EQ(kinds.size(), count);
        const QVariantList built = model.rows(0, rows, count);
        ASSERT_EQ(built.size(), count);
        for (int i = 0; i < count; ++i) {
            const BriefingRow& row = model.sectionList()[0].rows[size_t(rows + i)];
            EXPECT_EQ(kinds[i].toInt(), briefingRowKind(row)) << rows + i;
            EXPECT_EQ(built[i].toMap().value("id"), row.id) << rows + i;
        }
        rows += count;
    }
    EXPECT_EQ(rows, carriedCount);
    EXPECT_NE(briefingRowKind(model.sectionList()[0].rows[0]),
              briefingRowKind(model.sectionList()[0].rows[1]))
        << "an overdue row carries a warning";

    // Past the end a block is cut short, and a range outside the card gives nothing.
    EXPECT_EQ(model.rows(0, carriedCount - 2, briefingRowsPerBlock).size(), 2);
    for (const auto& [section, first, count] :
         {std::tuple(int(sections.size()), 0, 1), std::tuple(-1, 0, 1), std::tuple(0, -1, 3),
          std::tuple(0, carriedCount, 1), std::tuple(0, 0, 0)})
        EXPECT_TRUE(model.rows(section, first, count).isEmpty()) << section << " " << first << " " << count;
}

TEST_F(BriefingCardTest, EachRowActionMakesItsWrite) {
    struct Case {
        const char* key; // the action's key, less the task id
        bool waiting;    // a follow-up row, else a carried-over one
        std::function<void(const Task&)> check;
    };
    const auto scheduledOn = [](QDateTime day) {
        return [day](const Task& t) { EXPECT_EQ(t.scheduledDate, day); };
    };
    const auto followUpOn = [](QDateTime day) {
        return [day](const Task& t) {
            EXPECT_EQ(t.followUpDate, day);
            EXPECT_EQ(t.status, TaskStatus::waiting);
        };
    };
    const Case cases[] = {
        {"briefing-today-", false, scheduledOn(local(2026, 3, 10))},
        {"briefing-tomorrow-", false, scheduledOn(local(2026, 3, 11))},
        {"briefing-backlog-", false,
         [](const Task& t) {
             EXPECT_FALSE(t.scheduledDate);
             EXPECT_FALSE(t.dueDate) << "a due day that has come goes with it";
         }},
        {"briefing-stop-waiting-", true,
         [](const Task& t) {
             EXPECT_EQ(t.status, TaskStatus::todo);
             EXPECT_FALSE(t.waitingOn);
         }},
        {"briefing-done-", true, [](const Task& t) { EXPECT_EQ(t.status, TaskStatus::done); }},
        {"briefing-push-follow-up-tomorrow-", true, followUpOn(local(2026, 3, 11))},
        {"briefing-push-follow-up-next-week-", true, followUpOn(local(2026, 3, 17))},
    };
    for (const Case& c : cases) {
        // Carried over and overdue, or waiting with a follow-up due.
        const QString id = addTask(c.key, local(2026, 3, 6), local(2026, 3, 9));
        if (c.waiting) {
            TasksCompanion waiting;
            waiting.id = id;
            waiting.status = TaskStatus::waiting;
            waiting.waitingOnKind = WaitingOnKind::person;
            waiting.waitingOn = QStringLiteral("Dana");
            waiting.followUpDate = local(2026, 3, 9).toUTC();
            await(db().tasksDao().updateTask(waiting));
        }
        auto& model = card();
        const QString key = QString::fromLatin1(c.key) + id;
        run([&] { model.act(key); });
        SCOPED_TRACE(c.key);
        c.check(task(id));
        EXPECT_EQ(snackText(), QString());
        await(db().tasksDao().deleteTask(id));
    }
}

TEST_F(BriefingCardTest, PushingAFollowUpStepsCalendarDaysAcrossTheClockChange) {
    // New York leaves daylight saving on Sunday 1 November 2026.
    clock_.set(local(2026, 10, 31, 8));
    makeContainer();
    const auto waitingTask = [&](const char* title) {
        const QString id = addTask(title);
        TasksCompanion waiting;
        waiting.id = id;
        waiting.status = TaskStatus::waiting;
        waiting.waitingOnKind = WaitingOnKind::person;
        waiting.waitingOn = QStringLiteral("Dana");
        waiting.followUpDate = local(2026, 10, 30).toUTC();
        await(db().tasksDao().updateTask(waiting));
        return id;
    };
    const QString contract = waitingTask("Contract");
    const QString quote = waitingTask("Quote");
    auto& model = card();
    run([&] { model.act("briefing-push-follow-up-tomorrow-" + contract); });
    run([&] { model.act("briefing-push-follow-up-next-week-" + quote); });
    EXPECT_EQ(task(contract).followUpDate, local(2026, 11, 1));
    EXPECT_EQ(task(quote).followUpDate, local(2026, 11, 7));
    const QString id = quote;
    EXPECT_EQ(task(id).updatedAt, clock_.now().toUTC());
}

TEST_F(BriefingCardTest, AcceptingCarriesTheLeftoversForwardAndUndoPutsThemBack) {
    const std::vector<QDateTime> from = {local(2026, 3, 5), local(2026, 3, 6), local(2026, 3, 9)};
    QStringList ids;
    for (const auto& day : from)
        ids << addTask("Left open", day);
    auto& model = card();
    ASSERT_TRUE(model.shown());

    run([&] { model.accept(); });
    for (const auto& id : ids)
        EXPECT_EQ(task(id).scheduledDate, local(2026, 3, 10));
    EXPECT_EQ(dismissedOn(), local(2026, 3, 10));
    EXPECT_FALSE(model.shown());
    SnackBar* bar = messenger_.current();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), "Plan accepted · carried forward 3 tasks");
    EXPECT_EQ(bar->actionLabel(), "Undo");
    EXPECT_EQ(bar->duration(), std::chrono::seconds(6));

    bar->triggerAction();
    for (int i = 0; i < 50 && !model.shown(); ++i)
        settle();
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(task(ids[i]).scheduledDate, from[size_t(i)]);
    EXPECT_FALSE(dismissedOn());
    EXPECT_TRUE(model.shown());
}

TEST_F(BriefingCardTest, TheClosingMessageCountsWhatMoved) {
    EXPECT_EQ(briefingClosedMessage(true, 1), "Plan accepted · carried forward 1 task");
    EXPECT_EQ(briefingClosedMessage(true, 0), "Plan accepted");

    const QString carried = addTask("Left open", local(2026, 3, 9));
    addTask("Planned", local(2026, 3, 10));
    auto& model = card();
    run([&] { model.skip(); });
    EXPECT_EQ(snackText(), "Briefing skipped for today");
    EXPECT_EQ(task(carried).scheduledDate, local(2026, 3, 9)) << "skipping moves nothing";
    EXPECT_FALSE(model.shown());

    await(db().settingsDao().update([] {
        SettingsCompanion c;
        c.morningBriefingDismissedOn = std::nullopt;
        return c;
    }()));
    settle();
    run([&] { model.accept(); });
    EXPECT_EQ(snackText(), "Plan accepted · carried forward 1 task");
}

TEST_F(BriefingCardTest, WithoutASnackBarHostTheActionsStillRun) {
    const QString carried = addTask("Left open", local(2026, 3, 9));
    auto& model = card(false);
    run([&] { model.accept(); });
    EXPECT_EQ(task(carried).scheduledDate, local(2026, 3, 10));
    EXPECT_EQ(dismissedOn(), local(2026, 3, 10));
}

TEST_F(BriefingCardTest, AFailedCarryOverLeavesTheBriefingOpenAndSaysWhy) {
    const QString carried = addTask("Left open", local(2026, 3, 9));
    refuseWrites("scheduled_date");
    auto& model = card();
    run([&] { model.accept(); });
    EXPECT_FALSE(dismissedOn());
    EXPECT_TRUE(model.shown());
    EXPECT_EQ(task(carried).scheduledDate, local(2026, 3, 9));
    ASSERT_TRUE(messenger_.current());
    EXPECT_TRUE(snackText().startsWith("Couldn't accept the plan")) << snackText().toStdString();
    EXPECT_FALSE(snackText().contains("UPDATE")) << "the user sees no SQL";
    EXPECT_EQ(messenger_.current()->duration(), std::chrono::seconds(4));

    // A row action's failed write says so too.
    run([&] { model.act("briefing-tomorrow-" + carried); });
    EXPECT_TRUE(snackText().startsWith("Couldn't move the task to tomorrow")) << snackText().toStdString();
}

TEST_F(BriefingCardTest, OnlyAKeyOfARowOnTheCardActsAndTheCardRefreshesOnlyForANewBriefing) {
    const QString carried = addTask("Left open", local(2026, 3, 7));
    const QString elsewhere =
        addTask("Done long ago", local(2026, 2, 2), std::nullopt, std::nullopt, TaskStatus::done);
    auto& model = card();
    QSignalSpy changed(&model, &MorningBriefingCardModel::changed);

    // An action the row does not offer, the follow-up push outside its menu, a task not on the card and
    // keys of no action: none writes.
    for (const QString& key :
         {"briefing-done-" + carried, "briefing-push-follow-up-" + carried, "briefing-today-" + elsewhere,
          QStringLiteral("briefing-today-"), "briefing-" + carried, QString()})
        model.act(key);
    settle();
    EXPECT_EQ(task(carried).scheduledDate, local(2026, 3, 7).toUTC());
    EXPECT_EQ(task(elsewhere).scheduledDate, local(2026, 2, 2).toUTC());

    // A write that leaves the briefing as it was does not refresh the card.
    TasksCompanion rename;
    rename.id = elsewhere;
    rename.title = QStringLiteral("Still done");
    await(db().tasksDao().updateTask(rename));
    settle();
    EXPECT_EQ(changed.count(), 0);

    // One that changes a row does, once, with the row's new text.
    rename.id = carried;
    rename.title = QStringLiteral("Renamed");
    await(db().tasksDao().updateTask(rename));
    settle();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.rows(0, 0, 1).value(0).toMap().value("title"), "Renamed");
    EXPECT_EQ(model.rows(0, 0, 1).value(0).toMap().value("actions").toList().value(0).toMap().value("key"),
              "briefing-today-" + carried);
}
