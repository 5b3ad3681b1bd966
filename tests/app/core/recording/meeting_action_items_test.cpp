#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/recording/meeting_action_items.h"
#include "app/core/time/local_day.h"
#include "tests/app/core/recording/recording_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

using namespace orvel;
using test::await;

namespace {

class FakeTriage : public ActionItemTriageService {
public:
    FakeTriage() : ActionItemTriageService({}) {}
    bool isEnabled() const override { return enabled; }
    QCoro::Task<QHash<QString, ActionItemVerdict>> triage(std::vector<ExtractedCandidate> candidates,
                                                          std::optional<Meeting>) override {
        asked = std::move(candidates);
        if (fail) throw std::runtime_error("model failed");
        co_return verdicts;
    }
    bool enabled = false;
    bool fail = false;
    QHash<QString, ActionItemVerdict> verdicts;
    std::optional<std::vector<ExtractedCandidate>> asked;
};

class FakeRouting : public ProjectRoutingService {
public:
    explicit FakeRouting(std::shared_ptr<ProjectRoutingDecisionsDao> decisions)
        : ProjectRoutingService({.decisions = std::move(decisions)}) {}
    QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
    suggest(std::vector<RoutableItem> items, std::optional<std::chrono::milliseconds>) override {
        asked = std::move(items);
        co_return suggestions;
    }
    QHash<QString, ProjectRoutingSuggestion> suggestions;
    std::optional<std::vector<RoutableItem>> asked;
};

struct ActionItemsFixture : test::RecordingFixture {
    std::shared_ptr<AppDatabase> database{std::shared_ptr<AppDatabase>(), db.get()};
    std::shared_ptr<TaskCommands> commands = std::make_shared<TaskCommands>(database, [] { return nullptr; });
    std::shared_ptr<FakeTriage> triage = std::make_shared<FakeTriage>();
    std::shared_ptr<FakeRouting> routing =
        std::make_shared<FakeRouting>(std::shared_ptr<ProjectRoutingDecisionsDao>(
            std::shared_ptr<ProjectRoutingDecisionsDao>(), &db->projectRoutingDecisionsDao()));
    MeetingActionItemsService service{commands, meetings, triage, routing};

    MeetingRecording sessionOf(const QString& meetingId) {
        MeetingRecording session;
        session.id = QStringLiteral("rec");
        session.meetingId = meetingId;
        return session;
    }
    std::optional<Task> task(const QString& title) {
        return run([&](SqlConnection& c) {
            return c.select(db->tasks()).where(db->tasks().title == title).getSingleOrNull();
        });
    }
};

} // namespace

TEST(MeetingActionItems, VerdictsDismissOrKeepItemsAndSetPriorities) {
    ActionItemsFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"), f.addProject(QStringLiteral("Apollo")));
    await(f.service.createTasksFromActionItems(f.sessionOf(meetingId), {"Reference"}, false));
    const TaskPriority byDefault = f.task(QStringLiteral("Reference"))->priority;
    f.triage->enabled = true;

    using U = ActionItemUrgency;
    const struct {
        const char* name;
        ActionItemVerdict verdict;
        std::optional<ActionItemDismissalReason> dismissed;
        std::optional<TaskPriority> priority; // none: the default
    } cases[] = {
        {"not actionable", {0.4, 0.9, U::immediate, 0.9}, ActionItemDismissalReason::notActionable, {}},
        {"someone else's", {0.6, 0.4, U::immediate, 0.9}, ActionItemDismissalReason::notYours, {}},
        {"on both limits", {0.5, 0.5, U::whenever, 0.0}, {}, {}},
        {"immediate, not sure enough", {0.9, 0.9, U::immediate, 0.69}, {}, {}},
        {"immediate, sure", {0.9, 0.9, U::immediate, 0.7}, {}, TaskPriority::high},
        {"soon", {0.9, 0.9, U::soon, 0.8}, {}, TaskPriority::medium},
        {"whenever", {0.9, 0.9, U::whenever, 0.8}, {}, TaskPriority::low},
    };
    for (const auto& c : cases) {
        const QString item = QString::fromUtf8(c.name);
        f.triage->verdicts = {{QStringLiteral("0"), c.verdict}};
        const ActionItemTasks result = await(
            f.service.createTasksFromActionItems(f.sessionOf(meetingId), {QStringLiteral(" ") + item}, true));
        ASSERT_TRUE(f.triage->asked) << c.name;
        ASSERT_EQ(f.triage->asked->size(), 1u) << c.name;
        EXPECT_EQ(f.triage->asked->front().id, "0") << c.name;
        EXPECT_EQ(f.triage->asked->front().text, item) << c.name;
        if (c.dismissed) {
            EXPECT_EQ(result.dismissed, (std::vector<DismissedActionItem>{{item, *c.dismissed}})) << c.name;
            EXPECT_FALSE(f.task(item)) << c.name;
            EXPECT_TRUE(result.projectIds.empty()) << c.name;
        } else {
            EXPECT_TRUE(result.dismissed.empty()) << c.name;
            ASSERT_TRUE(f.task(item)) << c.name;
            EXPECT_EQ(f.task(item)->priority, c.priority.value_or(byDefault)) << c.name;
        }
    }
    EXPECT_EQ(actionItemDismissalLabel(ActionItemDismissalReason::notActionable), "Not a task");
    EXPECT_EQ(actionItemDismissalLabel(ActionItemDismissalReason::notYours), "Someone else's");
}

TEST(MeetingActionItems, WithoutTriageEveryItemBecomesATaskInTheMeetingsProject) {
    ActionItemsFixture f;
    const QString project = f.addProject(QStringLiteral("Apollo"));
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"), project);
    f.triage->verdicts = {{QStringLiteral("0"), ActionItemVerdict{0.1, 0.1, ActionItemUrgency::soon, 1}}};

    // Asked for, but switched off.
    const ActionItemTasks result = await(f.service.createTasksFromActionItems(
        f.sessionOf(meetingId), {"Write notes", "  ", "Book room"}, true));

    EXPECT_FALSE(f.triage->asked);
    EXPECT_FALSE(f.routing->asked);
    EXPECT_EQ(result.projectIds, (std::set<std::optional<QString>>{project}));
    EXPECT_TRUE(result.undoableDecisionIds.isEmpty());
    EXPECT_TRUE(result.dismissed.empty());
    EXPECT_EQ(f.task(QStringLiteral("Write notes"))->projectId, project);
    EXPECT_EQ(f.task(QStringLiteral("Book room"))->projectId, project);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 2);

    // Nothing to add: nothing asked, nothing written.
    const ActionItemTasks none =
        await(f.service.createTasksFromActionItems(f.sessionOf(meetingId), {" "}, true));
    EXPECT_TRUE(none.projectIds.empty());
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 2);
}

TEST(MeetingActionItems, AllDismissedCreatesNothingAndAFailingTriageKeepsEverything) {
    ActionItemsFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    f.triage->enabled = true;
    const ActionItemVerdict notMine{0.9, 0.1, ActionItemUrgency::soon, 1};
    f.triage->verdicts = {{QStringLiteral("0"), notMine}, {QStringLiteral("1"), notMine}};
    const ActionItemTasks dismissed =
        await(f.service.createTasksFromActionItems(f.sessionOf(meetingId), {"A", "B"}, true));
    EXPECT_EQ(dismissed.dismissed,
              (std::vector<DismissedActionItem>{{"A", ActionItemDismissalReason::notYours},
                                                {"B", ActionItemDismissalReason::notYours}}));
    EXPECT_TRUE(dismissed.projectIds.empty());
    EXPECT_FALSE(f.routing->asked);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);

    f.triage->fail = true;
    const ActionItemTasks kept =
        await(f.service.createTasksFromActionItems(f.sessionOf(meetingId), {"A", "B"}, true));
    EXPECT_TRUE(kept.dismissed.empty());
    EXPECT_EQ(kept.projectIds, (std::set<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 2);
}

TEST(MeetingActionItems, RoutingFilesItemsAndHandsBackTheDecisionsToUndo) {
    const struct {
        const char* name;
        bool meetingHasProject;
        bool filtering;
        bool routed;
    } cases[] = {
        {"no project", false, false, true},
        {"a project, filtering on", true, true, true},
        {"a project, filtering off", true, false, false},
    };
    for (const auto& c : cases) {
        ActionItemsFixture f;
        const QString apollo = f.addProject(QStringLiteral("Apollo"));
        const QString zeus = f.addProject(QStringLiteral("Zeus"));
        const std::optional<QString> meetingProject =
            c.meetingHasProject ? std::optional(apollo) : std::nullopt;
        const QString meetingId = f.addMeeting(
            QStringLiteral("Standup"), meetingProject,
            QStringLiteral(R"([{"email":"ana@Example.com"},{"email":"bo@example.com"},"cy@corp.io"])"));
        f.triage->enabled = c.filtering;
        f.routing->suggestions = {
            {QStringLiteral("0"), {zeus, 0.8, ProjectRoutingDisposition::applyWithUndo}},
            {QStringLiteral("1"), {zeus, 0.9, ProjectRoutingDisposition::applySilently}},
            {QStringLiteral("2"), {std::nullopt, 0.3, ProjectRoutingDisposition::leaveUnassigned}},
        };

        const ActionItemTasks result = await(
            f.service.createTasksFromActionItems(f.sessionOf(meetingId), {"Draft", "Review", "Ship"}, true));

        ASSERT_EQ(bool(f.routing->asked), c.routed) << c.name;
        if (!c.routed) {
            EXPECT_EQ(f.task(QStringLiteral("Draft"))->projectId, apollo) << c.name;
            EXPECT_EQ(result.projectIds, (std::set<std::optional<QString>>{apollo})) << c.name;
            continue;
        }
        const RoutableItem& first = f.routing->asked->front();
        EXPECT_EQ(first.id, "0") << c.name;
        EXPECT_EQ(first.kind, RoutableKind::actionItem) << c.name;
        EXPECT_EQ(first.title, "Draft") << c.name;
        EXPECT_EQ(first.description, "From the meeting \"Standup\"") << c.name;
        EXPECT_EQ(first.attendeeDomains, (QStringList{"example.com", "corp.io"})) << c.name;
        EXPECT_EQ(f.task(QStringLiteral("Draft"))->projectId, zeus) << c.name;
        EXPECT_EQ(f.task(QStringLiteral("Review"))->projectId, zeus) << c.name;
        EXPECT_EQ(f.task(QStringLiteral("Ship"))->projectId, meetingProject) << c.name;
        EXPECT_EQ(result.projectIds, (std::set<std::optional<QString>>{zeus, meetingProject})) << c.name;
        // Both applied suggestions are logged; only the one offering undo comes back.
        EXPECT_EQ(f.count(QStringLiteral("project_routing_decisions")), 2) << c.name;
        ASSERT_EQ(result.undoableDecisionIds.size(), 1) << c.name;
        const auto decision = f.run([&](SqlConnection& c2) {
            const auto& d = f.db->projectRoutingDecisions();
            return c2.select(d).where(d.id == result.undoableDecisionIds.front()).getSingle();
        });
        EXPECT_EQ(decision.entityId, f.task(QStringLiteral("Draft"))->id) << c.name;
        EXPECT_EQ(decision.entityType, RoutedEntityType::task) << c.name;
    }
}

TEST(MeetingActionItems, AFailingInsertRollsBackEveryTaskOfTheCall) {
    ActionItemsFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    f.run([](SqlConnection& c) {
        c.executeScript(
            QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON tasks WHEN NEW.title = 'Second' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    });
    EXPECT_ANY_THROW(
        await(f.service.createTasksFromActionItems(f.sessionOf(meetingId), {"First", "Second"}, false)));
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);
}

TEST(MeetingActionItems, TrackingAsWaitingFollowsUpThreeCalendarDaysOn) {
    // Friday evening before a clock change: Havana's falls at midnight on Sunday 8 March, Berlin's on
    // Sunday 29 March.
    const struct {
        const char* zone;
        QDate friday;
    } cases[] = {{"America/Havana", QDate(2026, 3, 6)}, {"Europe/Berlin", QDate(2026, 3, 27)}};
    for (const auto& c : cases) {
        ActionItemsFixture f;
        test::ScopedTimeZone zone(c.zone);
        f.clock.set(QDateTime(c.friday, QTime(23, 30), Qt::LocalTime));
        const QString project = f.addProject(QStringLiteral("Apollo"));
        const QString meetingId = f.addMeeting(QStringLiteral("Standup"), project);

        const QString id =
            await(f.service.trackAsWaiting(f.sessionOf(meetingId), QStringLiteral("  Send deck ")));

        const Task task = *f.task(QStringLiteral("Send deck"));
        EXPECT_EQ(task.id, id) << c.zone;
        EXPECT_EQ(task.projectId, project) << c.zone;
        EXPECT_EQ(task.status, TaskStatus::waiting) << c.zone;
        EXPECT_EQ(task.waitingOnKind, WaitingOnKind::person) << c.zone;
        EXPECT_EQ(task.waitingOn, "Them · Standup") << c.zone;
        EXPECT_EQ(task.followUpDate, localMidnight(c.friday.addDays(3))) << c.zone;

        const QString lone =
            await(f.service.trackAsWaiting(f.sessionOf(QStringLiteral("gone")), QStringLiteral("Call")));
        EXPECT_EQ(f.task(QStringLiteral("Call"))->waitingOn, "Them") << c.zone;
        EXPECT_EQ(f.task(QStringLiteral("Call"))->projectId, std::nullopt) << c.zone;
        EXPECT_EQ(f.task(QStringLiteral("Call"))->id, lone) << c.zone;
    }
}

TEST(MeetingActionItems, TheOnDeviceModelFiltersItemsAndASilentOneHoldsNothingBack) {
    ActionItemsFixture f;
    // The app's own triage, switched on, over a scripted on-device model.
    test::FakeNativeChannel model{f.pair.first(), u"on_device_decisions"};
    auto triage = std::make_shared<ActionItemTriageService>(ActionItemTriageService::Sources{
        std::make_shared<AiAssistGate>([](AiFeature) { return true; }),
        std::make_shared<OnDeviceActionItemTriageClassifier>(
            std::make_shared<OnDeviceDecisionClient>(f.pair.second())),
        std::shared_ptr<CalendarAccountsDao>(std::shared_ptr<CalendarAccountsDao>(),
                                             &f.db->calendarAccountsDao()),
        std::shared_ptr<ProjectsDao>(std::shared_ptr<ProjectsDao>(), &f.db->projectsDao())});
    MeetingActionItemsService service{f.commands, f.meetings, triage, f.routing};
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    auto noul = [](bool holds) {
        return engine::mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", holds}});
    };
    model.answer("evaluate", engine::mapOf({{"answers", engine::ChannelMap{{"0.actionable", noul(false)},
                                                                           {"1.actionable", noul(true)}}}}));

    const ActionItemTasks filtered = await(service.createTasksFromActionItems(
        f.sessionOf(meetingId), {"We talked budgets", "Send the deck"}, true));
    EXPECT_EQ(filtered.dismissed, (std::vector<DismissedActionItem>{
                                      {"We talked budgets", ActionItemDismissalReason::notActionable}}));
    EXPECT_FALSE(f.task(QStringLiteral("We talked budgets")));
    EXPECT_TRUE(f.task(QStringLiteral("Send the deck")));

    // A model that never answers holds the tasks back two minutes at most, then every item goes on.
    model.hold("evaluate");
    auto pending =
        service.createTasksFromActionItems(f.sessionOf(meetingId), {"Book room", "Call Ana"}, true);
    ASSERT_TRUE(model.waitForCalls(2));
    f.clock.advance(120s);
    const ActionItemTasks kept = await(std::move(pending));
    EXPECT_TRUE(kept.dismissed.empty());
    EXPECT_TRUE(f.task(QStringLiteral("Book room")));
    EXPECT_TRUE(f.task(QStringLiteral("Call Ana")));
}
