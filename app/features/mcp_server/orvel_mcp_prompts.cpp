#include "app/features/mcp_server/orvel_mcp_prompts.h"

#include <QRegularExpression>

namespace orvel {

namespace {

// The day a prompt is about: only its shape is checked, and it is used as given.
QString dayArgument(const QMap<QString, QString>& arguments, const std::function<QString()>& today) {
    const auto given = arguments.constFind(QStringLiteral("date"));
    if (given == arguments.constEnd()) return today();
    static const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!shape.match(*given).hasMatch())
        throw McpToolException(QStringLiteral("\"date\" must be a date like 2026-09-23."));
    return *given;
}

QString planMyDay(const QString& day, bool allowWrites) {
    return QStringList{
        QStringLiteral("Help me plan %1 in Orvel.").arg(day),
        QString(),
        QStringLiteral(
            "1. Read how full the day already is with `get_day_load` (date: %1), and its meetings with "
            "`list_meetings`.")
            .arg(day),
        QStringLiteral(
            R"~(2. Read what is already planned with `list_tasks` (view: "scheduled", date: %1), and what is pressing with `list_tasks` views "overdue" and "waiting" — a waiting task whose follow-up date has come is a nudge to send, not work to plan.)~")
            .arg(day),
        QStringLiteral(
            R"~(3. Look through the backlog (`list_tasks`, view: "backlog") for what fits the capacity left. Never plan more than the remaining capacity; say what you left out and why.)~"),
        allowWrites ? QStringLiteral(
                          "4. Propose the plan to me first. Once I agree, put each task on the day with "
                          "`schedule_task`, and hand anything an agent can do on its own to that agent — it "
                          "claims the task with `delegate_task`.")
                    : QStringLiteral(
                          "4. Propose the plan as a list I can act on — which tasks go on the day, in what "
                          "order, and roughly when around the meetings. You cannot change anything in Orvel "
                          "yourself."),
    }
        .join(u'\n');
}

QString triageMyInbox(bool allowWrites) {
    return QStringList{
        QStringLiteral("Triage my Orvel inbox — the tasks with no project."),
        QString(),
        QStringLiteral(
            R"~(1. Read them with `list_tasks` (view: "inbox"), and the projects they could belong to with `list_projects`. Use `get_task` when a title alone is not enough.)~"),
        QStringLiteral(
            "2. For each task decide: which project it belongs to; whether it should be planned for a "
            "day; whether it is waiting on someone else; or whether it is not worth keeping."),
        allowWrites
            ? QStringLiteral(
                  "3. Show me the decisions as a table, then apply the ones I approve: file a task with "
                  "`update_task` (projectId), plan it with `schedule_task`, and mark one waiting with "
                  "`update_task` (waitingOn, followUpDate). Never delete anything — tell me which tasks "
                  "look disposable instead.")
            : QStringLiteral(
                  "3. You cannot change anything in Orvel, so propose the decisions as a table — task, "
                  "project, day, and a one-line reason — for me to apply."),
    }
        .join(u'\n');
}

QString draftMyStandup(const QString& day) {
    return QStringList{
        QStringLiteral("Draft my standup for %1 from what Orvel recorded.").arg(day),
        QString(),
        QStringLiteral(
            R"~(- Done: tasks completed — `list_tasks` (view: "scheduled", date: the previous working day, includeCompleted: true) — and time by project from `list_time_entries`.)~"),
        QStringLiteral(
            R"~(- Today: what is planned — `list_tasks` (view: "scheduled", date: %1) — and the meetings that matter from `list_meetings`.)~")
            .arg(day),
        QStringLiteral(
            R"~(- Blockers: everything I am waiting on — `list_tasks` (view: "waiting") — naming who or what. Work delegated to an AI agent goes under "Agent work" rather than as a blocker.)~"),
        QString(),
        QStringLiteral(
            "Keep it short: a few bullets per heading, in my voice, with no times to the minute. It is a "
            "draft for me to edit and send — do not send it anywhere."),
    }
        .join(u'\n');
}

QCoro::Task<QString> renderPlanMyDay(bool allowWrites, std::function<QString()> today,
                                     QMap<QString, QString> arguments) {
    co_return planMyDay(dayArgument(arguments, today), allowWrites);
}

QCoro::Task<QString> renderTriageMyInbox(bool allowWrites, QMap<QString, QString>) {
    co_return triageMyInbox(allowWrites);
}

QCoro::Task<QString> renderDraftMyStandup(std::function<QString()> today, QMap<QString, QString> arguments) {
    co_return draftMyStandup(dayArgument(arguments, today));
}

} // namespace

QList<McpPrompt> orvelMcpPrompts(bool allowWrites, std::function<QString()> today) {
    const McpPromptArgument dateArgument{QStringLiteral("date"),
                                         QStringLiteral("The day, as YYYY-MM-DD. Defaults to today."), false};
    return {
        {QStringLiteral("plan_my_day"),
         QStringLiteral("Plan a day in Orvel around its meetings and capacity."),
         {dateArgument},
         [allowWrites, today](QMap<QString, QString> arguments) {
             return renderPlanMyDay(allowWrites, today, std::move(arguments));
         }},
        {QStringLiteral("triage_my_inbox"),
         QStringLiteral("Sort the Inbox: file, schedule, or park each task."),
         {},
         [allowWrites](QMap<QString, QString> arguments) {
             return renderTriageMyInbox(allowWrites, std::move(arguments));
         }},
        {QStringLiteral("draft_my_standup"),
         QStringLiteral("Draft a standup from what Orvel recorded."),
         {dateArgument},
         [today](QMap<QString, QString> arguments) {
             return renderDraftMyStandup(today, std::move(arguments));
         }},
    };
}

} // namespace orvel
