#include "app/core/database/app_database.h"
#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/live_values.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);

struct RoutingFixture : DatabaseFixture {
    ProjectRoutingDecisionsDao& dao = db->projectRoutingDecisionsDao();

    RoutingFixture() {
        run([&](SqlConnection& c) {
            auto project = ProjectsCompanion::insert(QStringLiteral("P"));
            project.id = QStringLiteral("p");
            c.insert(db->projects(), project);
        });
    }
    ProjectRoutingDecision
    record(RoutedEntityType type, const QString& id,
           ProjectRoutingDisposition disposition = ProjectRoutingDisposition::applyWithUndo) {
        return test::await(dao.record(type, id, QStringLiteral("p"), 0.9, disposition));
    }
    ProjectRoutingDecision decision(const QString& id) {
        return run([&](SqlConnection& c) {
            const auto& decisions = db->projectRoutingDecisions();
            return c.select(decisions).where(decisions.id == id).getSingle();
        });
    }
    std::optional<ProjectRoutingDecision> pending(RoutedEntityType type, const QString& id) {
        return test::await(dao.watchPending(type, id).first());
    }
    void setCreatedAt(const QString& id, const QDateTime& at) {
        run([&](SqlConnection& c) {
            c.execute(QStringLiteral("UPDATE project_routing_decisions SET created_at = ? WHERE id = ?"),
                      {at, id});
        });
    }
};
} // namespace

TEST(ProjectRoutingDecisionsDao, Record_RetiresTheItemsLiveDecisionsAndOnlyThose) {
    RoutingFixture f;
    const auto first = f.record(RoutedEntityType::task, QStringLiteral("t1"));
    EXPECT_EQ(first.disposition, QStringLiteral("applyWithUndo"));
    EXPECT_EQ(first.projectId, QStringLiteral("p"));
    EXPECT_EQ(f.pending(RoutedEntityType::task, QStringLiteral("t1")), first);
    const auto otherTask = f.record(RoutedEntityType::task, QStringLiteral("t2"));
    const auto noteWithSameId = f.record(RoutedEntityType::note, QStringLiteral("t1"));

    const auto second =
        f.record(RoutedEntityType::task, QStringLiteral("t1"), ProjectRoutingDisposition::applySilently);
    EXPECT_EQ(second.disposition, QStringLiteral("applySilently"));
    EXPECT_TRUE(f.decision(first.id).acknowledgedAt);
    EXPECT_FALSE(f.decision(second.id).acknowledgedAt);
    EXPECT_FALSE(f.decision(otherTask.id).acknowledgedAt);
    EXPECT_FALSE(f.decision(noteWithSameId.id).acknowledgedAt);
    EXPECT_EQ(f.pending(RoutedEntityType::task, QStringLiteral("t1")), std::nullopt)
        << "a live decision without undo on offer is not pending";

    const auto third = f.record(RoutedEntityType::task, QStringLiteral("t1"));
    EXPECT_TRUE(f.decision(second.id).acknowledgedAt);
    EXPECT_EQ(f.pending(RoutedEntityType::task, QStringLiteral("t1")), third);
}

TEST(ProjectRoutingDecisionsDao, WatchPending_IsTheLiveUndoableDecisionOnly) {
    RoutingFixture f;
    const auto decision = f.record(RoutedEntityType::task, QStringLiteral("t"));
    test::LiveValues<std::optional<ProjectRoutingDecision>> pending(
        f.dao.watchPending(RoutedEntityType::task, QStringLiteral("t")));
    test::settle(f);
    EXPECT_EQ(pending.last(), decision);

    EXPECT_EQ(test::await(f.dao.acknowledgeFor(RoutedEntityType::task, QStringLiteral("t"))), 1);
    test::settle(f);
    EXPECT_EQ(pending.last(), std::nullopt);
    EXPECT_EQ(test::await(f.dao.acknowledgeFor(RoutedEntityType::task, QStringLiteral("t"))), 0);

    f.record(RoutedEntityType::task, QStringLiteral("t"), ProjectRoutingDisposition::leaveUnassigned);
    const auto undoable = f.record(RoutedEntityType::task, QStringLiteral("t"));
    test::settle(f);
    EXPECT_EQ(pending.last(), undoable);
    test::await(f.dao.undo(undoable.id));
    test::settle(f);
    EXPECT_EQ(pending.last(), std::nullopt);

    EXPECT_EQ(test::await(f.dao.acknowledge(QStringLiteral("missing"))), 0);
}

TEST(ProjectRoutingDecisionsDao, Undo_ClearsTheItemsProjectOnceForEachKindOfItem) {
    RoutingFixture f;
    const QDateTime longAgo = t0.addDays(-30);
    f.run([&](SqlConnection& c) {
        auto task = TasksCompanion::insert(QStringLiteral("T"));
        task.id = QStringLiteral("task");
        task.projectId = QStringLiteral("p");
        task.updatedAt = longAgo;
        c.insert(f.db->tasks(), task);
        auto note = NotesCompanion::insert(QStringLiteral("N"));
        note.id = QStringLiteral("note");
        note.projectId = QStringLiteral("p");
        note.updatedAt = longAgo;
        c.insert(f.db->notes(), note);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("M"), t0, t0.addSecs(1800));
        meeting.id = QStringLiteral("meeting");
        meeting.projectId = QStringLiteral("p");
        meeting.updatedAt = longAgo;
        c.insert(f.db->meetings(), meeting);
    });
    const struct {
        RoutedEntityType type;
        const char* id;
        const char* table;
    } items[] = {{RoutedEntityType::task, "task", "tasks"},
                 {RoutedEntityType::note, "note", "notes"},
                 {RoutedEntityType::meeting, "meeting", "meetings"}};
    for (const auto& item : items) {
        const QString id = QString::fromLatin1(item.id);
        const QString table = QString::fromLatin1(item.table);
        const auto decision = f.record(item.type, id);
        test::await(f.dao.acknowledge(decision.id)); // an acknowledged decision can still be undone
        test::await(f.dao.undo(decision.id));
        EXPECT_EQ(f.count(table, QStringLiteral("id = '%1' AND project_id IS NULL AND updated_at > %2")
                                     .arg(id)
                                     .arg(longAgo.toSecsSinceEpoch())),
                  1)
            << item.table;
        const auto undoneAt = f.decision(decision.id).undoneAt;
        ASSERT_TRUE(undoneAt) << item.table;

        // The user puts the project back by hand; undoing again must not clear it a second time.
        f.run([&](SqlConnection& c) {
            c.execute(QStringLiteral("UPDATE %1 SET project_id = 'p' WHERE id = ?").arg(table), {id});
        });
        test::await(f.dao.undo(decision.id));
        EXPECT_EQ(f.count(table, QStringLiteral("id = '%1' AND project_id = 'p'").arg(id)), 1) << item.table;
        EXPECT_EQ(f.decision(decision.id).undoneAt, undoneAt) << item.table;
    }
    test::await(f.dao.undo(QStringLiteral("missing")));
}

TEST(ProjectRoutingDecisionsDao, Tally_CountsBothBoundsAndTheUndone) {
    RoutingFixture f;
    const QDateTime at[] = {t0.addSecs(-1), t0, t0.addSecs(10), t0.addSecs(20), t0.addSecs(21)};
    QStringList ids;
    for (const auto& when : at) {
        const auto d = f.record(RoutedEntityType::task, QStringLiteral("t%1").arg(ids.size()));
        f.setCreatedAt(d.id, when);
        ids << d.id;
    }
    test::await(f.dao.undo(ids[1]));
    test::await(f.dao.undo(ids[4]));
    const ProjectRoutingTally tally = test::await(f.dao.tally(t0, t0.addSecs(20)));
    EXPECT_EQ(tally, (ProjectRoutingTally{3, 1}));
    EXPECT_EQ(tally.kept(), 2);
    EXPECT_EQ(test::await(f.dao.tally(t0.addDays(1), t0.addDays(2))), ProjectRoutingTally{});
}

TEST(ProjectRoutingDecisionsDao, UnroutedMirroredMeetings_AppliesEveryFilterAndTheLimit) {
    RoutingFixture f;
    const QDateTime start = t0, end = t0.addDays(7);
    auto meeting = [&](const QString& id, const QDateTime& at) {
        auto m = MeetingsCompanion::insert(id, at, at.addSecs(1800));
        m.id = id;
        m.origin = MeetingOrigin::google;
        return m;
    };
    f.run([&](SqlConnection& c) {
        const auto& meetings = f.db->meetings();
        // 27 candidates an hour apart, inserted latest first so the order comes from the query.
        for (int i = 26; i >= 0; --i)
            c.insert(meetings, meeting(QStringLiteral("ok-%1").arg(i, 2, 10, QLatin1Char('0')),
                                       start.addSecs(3600 * i)));
        auto allDay = meeting(QStringLiteral("all-day"), start);
        allDay.isAllDay = true;
        auto cancelled = meeting(QStringLiteral("cancelled"), start);
        cancelled.isCancelled = true;
        auto focus = meeting(QStringLiteral("focus"), start);
        focus.eventType = MeetingEventType::focusTime;
        auto native = meeting(QStringLiteral("native"), start);
        native.origin = MeetingOrigin::native;
        auto withProject = meeting(QStringLiteral("with-project"), start);
        withProject.projectId = QStringLiteral("p");
        for (const auto& m :
             {allDay, cancelled, focus, native, withProject,
              meeting(QStringLiteral("before"), start.addSecs(-1)), meeting(QStringLiteral("at-end"), end),
              meeting(QStringLiteral("routed-once"), start)})
            c.insert(meetings, m);
    });
    const auto routed = f.record(RoutedEntityType::meeting, QStringLiteral("routed-once"));
    test::await(f.dao.undo(routed.id));
    f.record(RoutedEntityType::task, QStringLiteral("ok-00")); // a decision on another kind of item

    QStringList ids;
    for (const auto& m : test::await(f.dao.unroutedMirroredMeetings(start, end)))
        ids << m.id;
    QStringList expected;
    for (int i = 0; i < 25; ++i)
        expected << QStringLiteral("ok-%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(ids, expected);
}

TEST(GithubConnectionsDao, Upsert_ReplacesTheConnectionButKeepsWhenItWasFirstMade) {
    DatabaseFixture f;
    GithubConnectionsDao& dao = f.db->githubConnectionsDao();
    test::await(dao.upsertConnection(QStringLiteral("github.com"), QStringLiteral("octo"),
                                     GithubAuthMethod::device,
                                     QStringLiteral("github_api_token_github.com")));
    test::await(dao.upsertConnection(QStringLiteral("ghe.example.com"), std::nullopt, GithubAuthMethod::pat,
                                     QStringLiteral("github_api_token_ghe.example.com")));
    const QDateTime firstMade = t0;
    f.run([&](SqlConnection& c) {
        c.execute(
            QStringLiteral(
                "UPDATE github_connections SET created_at = ?, updated_at = ? WHERE host = 'github.com'"),
            {firstMade, firstMade});
    });
    test::LiveValues<std::vector<GithubConnection>> all(dao.watchConnections());

    test::await(dao.upsertConnection(QStringLiteral("github.com"), std::nullopt, GithubAuthMethod::pat,
                                     QStringLiteral("other-key")));
    const GithubConnection updated = *test::await(dao.getConnection(QStringLiteral("github.com")));
    EXPECT_EQ(updated.createdAt, firstMade);
    EXPECT_GT(updated.updatedAt, firstMade);
    EXPECT_EQ(updated.login, std::nullopt);
    EXPECT_EQ(updated.authMethod, GithubAuthMethod::pat);
    EXPECT_EQ(updated.tokenRef, QStringLiteral("other-key"));

    test::settle(f);
    ASSERT_EQ(all.last().size(), 2u);
    EXPECT_EQ(all.last().front().host, QStringLiteral("github.com")) << "oldest connection first";
    EXPECT_EQ(test::await(dao.deleteConnection(QStringLiteral("github.com"))), 1);
    EXPECT_EQ(test::await(dao.getConnections()).size(), 1u);
    EXPECT_EQ(test::await(dao.getConnection(QStringLiteral("github.com"))), std::nullopt);
}
