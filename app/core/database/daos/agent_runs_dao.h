#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/app_database.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/tasks.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// An agent run with its task.
struct AgentRunWithTask {
    AgentRun run;
    Task task;
};

// Runs of outside agents to which tasks were handed: one row per hand-over, open until the agent
// finishes or the task leaves the waiting state. Reads the replaceable clock (clockNow()), like the
// task writes that close runs.
class AgentRunsDao {
public:
    explicit AgentRunsDao(AppDatabase& db);

    // The task's open run with the latest start, or none.
    QCoro::Task<std::optional<AgentRun>> openRunFor(const QString& taskId) const;
    // Ends that run, if any, keeping the last reported runtime or else counting the wall time.
    QCoro::Task<void> closeOpenRun(const QString& taskId) const;
    // Hands the task to an agent: closes its open run, puts it waiting on the agent, opens a new run.
    QCoro::Task<void> delegate(const QString& taskId, const QString& agent) const;
    // False when the task has no open run.
    QCoro::Task<bool> reportProgress(const QString& taskId, const QString& progress,
                                     std::optional<int> runtimeMinutes = std::nullopt) const;

    // Task id to its open run (the latest, should a task have two).
    Stream<QHash<QString, AgentRun>> watchOpenRuns() const;
    // Runs that touch the local calendar day (midnight to the next midnight), oldest start first.
    Stream<std::vector<AgentRunWithTask>> watchOnDay(const QDateTime& day) const;
    // The task's runs, newest start first.
    Stream<std::vector<AgentRun>> watchRunsForTask(const QString& taskId) const;
    QCoro::Task<std::vector<AgentRun>> getRunsForTask(const QString& taskId) const;

    // ---- Synchronous forms, for other operations' transactions (database worker only) -------------
    // `now` is the replaceable clock's time, read by the caller on the UI thread.
    std::optional<AgentRun> openRunFor(SqlConnection& c, const QString& taskId) const;
    void closeOpenRun(SqlConnection& c, const QString& taskId, const QDateTime& now) const;
    // Closes the open run, then completes the task (done) or takes it out of waiting. False, changing
    // nothing, when the task has no open run. A completion goes through TaskCommands::finishAgentRun,
    // which keeps the timer's rule.
    bool finish(SqlConnection& c, const QString& taskId, bool done, std::optional<int> runtimeMinutes,
                const std::optional<QString>& summary, const QDateTime& now) const;

private:
    std::vector<AgentRun> runsForTask(SqlConnection& c, const QString& taskId) const;
    void closeRun(SqlConnection& c, const AgentRun& run, const QDateTime& now,
                  std::optional<int> runtimeMinutes, const std::optional<QString>& summary) const;

    AppDatabase& db_;
};

} // namespace orvel
