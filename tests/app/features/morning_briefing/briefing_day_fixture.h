#pragma once

// A morning the briefing has something to say about, written straight into a database: a meeting of
// "Website" 9:00–9:30, a task left open three days before, a task waiting on "Dana" whose follow-up was
// due the day before, and a task an agent is working on. With `everySection`, also today's plan (one task
// due the day before) and a deadline the schedule misses. `day` is a local midnight.
#include "app/core/database/app_database.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QString>

namespace orvel::test {

struct BriefingDayIds {
    QString meeting;
    QString carried;
    QString waiting;
    QString delegated;
    QString planned;
    QString deadline;
};

inline BriefingDayIds writeBriefingDay(AppDatabase& db, const QDateTime& day, bool everySection = false) {
    const auto on = [&day](int days, int h = 0, int m = 0) {
        return day.date().addDays(days).startOfDay().addSecs(h * 3600 + m * 60).toUTC();
    };
    BriefingDayIds ids{genId(), genId(), genId(), genId(), {}, {}};
    await(db.run([&](SqlConnection& c) {
        auto website = ProjectsCompanion::insert(QStringLiteral("Website"));
        const QString websiteId = genId();
        website.id = websiteId;
        website.color = QStringLiteral("#2D7DA0");
        c.insert(db.projects(), website);

        auto meeting = MeetingsCompanion::insert(QStringLiteral("Design review"), on(0, 9), on(0, 9, 30));
        meeting.id = ids.meeting;
        meeting.projectId = websiteId;
        c.insert(db.meetings(), meeting);

        auto carried = TasksCompanion::insert(QStringLiteral("Write the launch notes"));
        carried.id = ids.carried;
        carried.projectId = websiteId;
        carried.scheduledDate = on(-3);
        c.insert(db.tasks(), carried);

        auto waiting = TasksCompanion::insert(QStringLiteral("Signed contract"));
        waiting.id = ids.waiting;
        waiting.status = TaskStatus::waiting;
        waiting.waitingOnKind = WaitingOnKind::person;
        waiting.waitingOn = QStringLiteral("Dana");
        waiting.followUpDate = on(-1);
        c.insert(db.tasks(), waiting);

        auto delegated = TasksCompanion::insert(QStringLiteral("Fix the flaky build"));
        delegated.id = ids.delegated;
        delegated.status = TaskStatus::waiting;
        delegated.waitingOnKind = WaitingOnKind::agent;
        delegated.waitingOn = QStringLiteral("Agent");
        c.insert(db.tasks(), delegated);
        auto run = AgentRunsCompanion::insert(ids.delegated, QStringLiteral("Build bot"), on(-1, 16));
        run.id = genId();
        run.progress = QStringLiteral("Running tests");
        c.insert(db.agentRuns(), run);

        if (!everySection) return;
        auto planned = TasksCompanion::insert(QStringLiteral("Review the pricing page"));
        ids.planned = genId();
        planned.id = ids.planned;
        planned.projectId = websiteId;
        planned.scheduledDate = on(0);
        planned.dueDate = on(-1);
        planned.estimatedDuration = 90;
        c.insert(db.tasks(), planned);

        auto deadline = TasksCompanion::insert(QStringLiteral("Quarterly report"));
        ids.deadline = genId();
        deadline.id = ids.deadline;
        deadline.scheduledDate = on(13);
        deadline.dueDate = on(10);
        c.insert(db.tasks(), deadline);
    }));
    return ids;
}

} // namespace orvel::test
