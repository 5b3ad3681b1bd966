#pragma once

// One full working day as the replay shows it, written straight into a database: a meeting of "Website"
// 10:00–11:00, time on two projects, a clocked day, a completed and a carried task, a note written that
// day and an agent still at work. Times are local.
#include "app/core/database/app_database.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QString>

namespace orvel::test {

struct ReplayDayIds {
    QString website;
    QString docs;
    QString completedTask;
    QString carriedTask;
    QString note;
};

inline ReplayDayIds writeReplayDay(AppDatabase& db, const QDateTime& day) {
    const auto at = [&day](int h, int m = 0) { return day.addSecs(h * 3600 + m * 60).toUTC(); };
    ReplayDayIds ids{genId(), genId(), genId(), genId(), genId()};
    await(db.run([&](SqlConnection& c) {
        auto website = ProjectsCompanion::insert(QStringLiteral("Website"));
        website.id = ids.website;
        website.color = QStringLiteral("#2D7DA0");
        c.insert(db.projects(), website);
        auto docs = ProjectsCompanion::insert(QStringLiteral("Docs"));
        docs.id = ids.docs;
        docs.color = QStringLiteral("#C2410C");
        c.insert(db.projects(), docs);

        auto meeting = MeetingsCompanion::insert(QStringLiteral("Design review"), at(10), at(11));
        meeting.id = genId();
        meeting.projectId = ids.website;
        c.insert(db.meetings(), meeting);

        const auto entry = [&](const QString& project, int from, int to) {
            auto e = TimeEntriesCompanion::insert(at(from));
            e.id = genId();
            e.projectId = project;
            e.endedAt = at(to);
            e.durationSeconds = qint64(to - from) * 3600;
            c.insert(db.timeEntries(), e);
        };
        entry(ids.website, 13, 15);
        entry(ids.docs, 15, 16);
        auto session = WorkSessionsCompanion::insert(day.toUTC(), at(9));
        session.id = genId();
        session.endedAt = at(17);
        c.insert(db.workSessions(), session);

        auto completed = TasksCompanion::insert(QStringLiteral("Fix login"));
        completed.id = ids.completedTask;
        completed.projectId = ids.website;
        completed.scheduledDate = day.toUTC();
        completed.status = TaskStatus::done;
        completed.completedAt = at(12);
        c.insert(db.tasks(), completed);
        auto carried = TasksCompanion::insert(QStringLiteral("Write the guide"));
        carried.id = ids.carriedTask;
        carried.projectId = ids.docs;
        carried.scheduledDate = day.toUTC();
        c.insert(db.tasks(), carried);
        auto delegated = TasksCompanion::insert(QStringLiteral("Fix the flaky build"));
        const QString delegatedId = genId();
        delegated.id = delegatedId;
        delegated.status = TaskStatus::waiting;
        delegated.waitingOnKind = WaitingOnKind::agent;
        delegated.waitingOn = QStringLiteral("Build bot");
        c.insert(db.tasks(), delegated);
        auto run = AgentRunsCompanion::insert(delegatedId, QStringLiteral("Build bot"), at(14));
        run.id = genId();
        run.progress = QStringLiteral("Running tests");
        c.insert(db.agentRuns(), run);

        auto note = NotesCompanion::insert(QStringLiteral("Standup notes"));
        note.id = ids.note;
        note.createdAt = at(9, 30);
        note.updatedAt = at(9, 45);
        c.insert(db.notes(), note);
    }));
    return ids;
}

} // namespace orvel::test
