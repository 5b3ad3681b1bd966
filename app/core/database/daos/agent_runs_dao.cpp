#include "app/core/database/daos/agent_runs_dao.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

AgentRunsDao& AppDatabase::agentRunsDao() const {
    return daoOf<AgentRunsDao>();
}

AgentRunsDao::AgentRunsDao(AppDatabase& db) : db_(db) {}

std::optional<AgentRun> AgentRunsDao::openRunFor(SqlConnection& c, const QString& taskId) const {
    const auto& r = db_.agentRuns();
    auto runs = c.select(r)
                    .where(r.taskId == taskId && r.endedAt.isNull())
                    .orderBy({r.startedAt.desc()})
                    .limit(1)
                    .get();
    if (runs.empty()) return std::nullopt;
    return std::move(runs.front());
}

void AgentRunsDao::closeRun(SqlConnection& c, const AgentRun& run, const QDateTime& now,
                            std::optional<int> runtimeMinutes, const std::optional<QString>& summary) const {
    const auto& r = db_.agentRuns();
    qint64 runtime = 0;
    if (runtimeMinutes)
        runtime = qint64(*runtimeMinutes) * 60;
    else if (run.runtimeSeconds)
        runtime = *run.runtimeSeconds; // the last figure the agent reported
    else
        runtime =
            std::max<qint64>(0, run.startedAt.secsTo(now)); // a clock set back must not give less than none
    AgentRunsCompanion update;
    update.endedAt = now;
    update.runtimeSeconds = runtime;
    update.updatedAt = now;
    if (summary) update.progress = *summary;
    c.update(r, update, r.id == run.id);
}

void AgentRunsDao::closeOpenRun(SqlConnection& c, const QString& taskId, const QDateTime& now) const {
    if (const auto run = openRunFor(c, taskId)) closeRun(c, *run, now, std::nullopt, std::nullopt);
}

QCoro::Task<std::optional<AgentRun>> AgentRunsDao::openRunFor(const QString& taskId) const {
    return db_.run([this, taskId](SqlConnection& c) { return openRunFor(c, taskId); });
}

QCoro::Task<void> AgentRunsDao::closeOpenRun(const QString& taskId) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, taskId, now](SqlConnection& c) { closeOpenRun(c, taskId, now); });
}

QCoro::Task<void> AgentRunsDao::delegate(const QString& taskId, const QString& agent) const {
    const QDateTime now = clockNow();
    const TasksDao* tasks = &db_.tasksDao();
    return db_.transaction([this, tasks, taskId, agent, now](SqlConnection& c) {
        closeOpenRun(c, taskId, now);
        // The run just closed is this hand-over's business, so the task write leaves runs alone.
        tasks->setWaiting(c, taskId, WaitingOnKind::agent, agent, WaitingOptions{false, std::nullopt}, now);
        auto run = AgentRunsCompanion::insert(taskId, agent, now);
        run.updatedAt = now;
        c.insert(db_.agentRuns(), run);
    });
}

QCoro::Task<bool> AgentRunsDao::reportProgress(const QString& taskId, const QString& progress,
                                               std::optional<int> runtimeMinutes) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, taskId, progress, runtimeMinutes, now](SqlConnection& c) {
        const auto run = openRunFor(c, taskId);
        if (!run) return false;
        const auto& r = db_.agentRuns();
        AgentRunsCompanion update;
        update.progress = progress;
        if (runtimeMinutes) update.runtimeSeconds = qint64(*runtimeMinutes) * 60;
        update.updatedAt = now;
        c.update(r, update, r.id == run->id);
        return true;
    });
}

bool AgentRunsDao::finish(SqlConnection& c, const QString& taskId, bool done,
                          std::optional<int> runtimeMinutes, const std::optional<QString>& summary,
                          const QDateTime& now) const {
    const auto run = openRunFor(c, taskId);
    if (!run) return false;
    closeRun(c, *run, now, runtimeMinutes, summary);
    if (done)
        db_.tasksDao().setDone(c, taskId, true, now);
    else
        db_.tasksDao().stopWaiting(c, taskId, false, now);
    return true;
}

Stream<QHash<QString, AgentRun>> AgentRunsDao::watchOpenRuns() const {
    return db_.watch([this](SqlConnection& c) {
        const auto& r = db_.agentRuns();
        QHash<QString, AgentRun> open;
        // Oldest first, so a task with two open runs keeps its latest, as openRunFor does.
        for (auto& run : c.select(r).where(r.endedAt.isNull()).orderBy({r.startedAt.asc()}).get())
            open.insert(run.taskId, std::move(run));
        return open;
    });
}

Stream<std::vector<AgentRunWithTask>> AgentRunsDao::watchOnDay(const QDateTime& day) const {
    // Midnight to the next midnight: 23 or 25 hours on the days the clocks change.
    const QDate date = localDate(day);
    const QDateTime start = localMidnight(date);
    const QDateTime end = localMidnight(date.addDays(1));
    const auto& r = db_.agentRuns();
    const auto& t = db_.tasks();
    Select select = Select(r)
                        .join(t, t.id == r.taskId)
                        .where(r.startedAt < end && (r.endedAt.isNull() || r.endedAt >= start))
                        .orderBy({r.startedAt.asc()});
    return db_.watch([this, select](SqlConnection& c) {
        const auto& runs = db_.agentRuns();
        const auto& tasks = db_.tasks();
        std::vector<AgentRunWithTask> out;
        for (const auto& row : c.query(select))
            out.push_back({runs.mapJoined(row), tasks.mapJoined(row)});
        return out;
    });
}

std::vector<AgentRun> AgentRunsDao::runsForTask(SqlConnection& c, const QString& taskId) const {
    const auto& r = db_.agentRuns();
    return c.select(r).where(r.taskId == taskId).orderBy({r.startedAt.desc()}).get();
}

Stream<std::vector<AgentRun>> AgentRunsDao::watchRunsForTask(const QString& taskId) const {
    return db_.watch([this, taskId](SqlConnection& c) { return runsForTask(c, taskId); });
}

QCoro::Task<std::vector<AgentRun>> AgentRunsDao::getRunsForTask(const QString& taskId) const {
    return db_.run([this, taskId](SqlConnection& c) { return runsForTask(c, taskId); });
}

} // namespace orvel
