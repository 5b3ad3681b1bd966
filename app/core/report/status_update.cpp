#include "app/core/report/status_update.h"

#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <optional>

namespace orvel {

namespace {

using std::chrono::seconds;

QString taskLabel(const TaskWithProject& row) {
    if (row.project) return row.project->name + QStringLiteral(": ") + row.task.title;
    return row.task.title;
}

QString duration(seconds value) {
    return formatWorkDuration(std::chrono::duration_cast<std::chrono::milliseconds>(value));
}

QString counted(qsizetype count, const QString& noun) {
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QStringList noteBullets(const StatusUpdateInput& input) {
    QStringList bullets;
    for (const Note& note : input.notesTouched) {
        QString title = note.title.trimmed();
        if (title.isEmpty()) title = QStringLiteral("Untitled note");
        const bool isNew = note.createdAt >= input.start && note.createdAt < input.end;
        bullets << QStringLiteral("- ") + title + (isNew ? QStringLiteral(" (new)") : QString());
    }
    return bullets;
}

QString section(const QString& heading, const QStringList& bullets) {
    return QStringList{heading, bullets.join(u'\n')}.join(u'\n');
}

QStringList standupSections(const StatusUpdateInput& input, const QStringList& notes) {
    QStringList sections{QStringLiteral("Standup — ") + formatShortDay(localDate(input.start))};
    const QString highlight = input.highlight.trimmed();
    if (!highlight.isEmpty()) sections << QStringLiteral("Highlight: ") + highlight;

    QStringList done;
    for (const auto& row : input.completedTasks)
        done << QStringLiteral("- ") + taskLabel(row);
    if (done.isEmpty()) done << QStringLiteral("- Nothing completed");
    sections << section(QStringLiteral("Done"), done);

    if (!input.projectTimes.empty()) {
        seconds total{0};
        QStringList rows;
        for (const ProjectTime& row : input.projectTimes) {
            total += row.total();
            rows << QStringLiteral("- ") + row.name + QStringLiteral(": ") + duration(row.total());
        }
        sections << section(QStringLiteral("Time — ") + duration(total), rows);
    }
    if (!notes.isEmpty()) sections << section(QStringLiteral("Notes"), notes);

    QStringList next;
    QSet<QString> listed;
    for (const auto& row : input.upNext) {
        if (row.task.status == TaskStatus::waiting || listed.contains(row.task.id)) continue;
        listed.insert(row.task.id);
        next << QStringLiteral("- ") + taskLabel(row);
    }
    if (!next.isEmpty()) sections << section(QStringLiteral("Next"), next);
    return sections;
}

struct ProjectGroup {
    std::optional<QString> key;
    QString name;
    std::optional<seconds> time;
    QStringList titles;
};

QStringList weeklySections(const StatusUpdateInput& input, const QStringList& notes) {
    QStringList sections{QStringLiteral("Weekly status — ") + statusRangeLabel(input.start, input.end)};
    if (input.projectTimes.empty() && input.completedTasks.empty() && notes.isEmpty()) {
        sections << QStringLiteral("Nothing recorded this week.");
        return sections;
    }

    std::vector<ProjectGroup> groups;
    auto groupOf = [&groups](const std::optional<QString>& key) -> ProjectGroup* {
        for (auto& group : groups)
            if (group.key == key) return &group;
        return nullptr;
    };
    for (const ProjectTime& row : input.projectTimes)
        if (row.projectId && !groupOf(row.projectId))
            groups.push_back({row.projectId, row.name, row.total(), {}});
    for (const auto& row : input.completedTasks)
        if (row.project && !groupOf(row.project->id))
            groups.push_back({row.project->id, row.project->name, std::nullopt, {}});
    std::optional<seconds> otherTime;
    for (const ProjectTime& row : input.projectTimes)
        if (!row.projectId) otherTime = otherTime.value_or(seconds{0}) + row.total();
    const bool otherTask = std::any_of(input.completedTasks.begin(), input.completedTasks.end(),
                                       [](const TaskWithProject& row) { return !row.project; });
    if (otherTime || otherTask) groups.push_back({std::nullopt, QStringLiteral("Other"), otherTime, {}});
    for (const auto& row : input.completedTasks) {
        const std::optional<QString> key = row.project ? std::optional(row.project->id) : std::nullopt;
        if (ProjectGroup* group = groupOf(key)) group->titles << row.task.title;
    }

    QStringList summary;
    seconds total{0};
    qsizetype withProject = 0;
    for (const ProjectTime& row : input.projectTimes) {
        total += row.total();
        if (row.projectId) ++withProject;
    }
    if (total > seconds{0})
        summary << duration(total) + QStringLiteral(" recorded across ") +
                       counted(withProject, QStringLiteral("project"));
    if (!input.completedTasks.empty())
        summary << counted(qsizetype(input.completedTasks.size()), QStringLiteral("task")) +
                       QStringLiteral(" completed");
    if (!notes.isEmpty())
        summary << counted(notes.size(), QStringLiteral("note")) + QStringLiteral(" touched");
    sections << summary.join(QStringLiteral(" · "));

    for (const ProjectGroup& group : groups) {
        const QString heading =
            group.time ? group.name + QStringLiteral(" — ") + duration(*group.time) : group.name;
        QStringList bullets;
        for (const QString& title : group.titles)
            bullets << QStringLiteral("- ") + title;
        sections << (bullets.isEmpty() ? heading : section(heading, bullets));
    }
    if (!notes.isEmpty()) sections << section(QStringLiteral("Notes"), notes);
    return sections;
}

} // namespace

QString statusRangeLabel(const QDateTime& start, const QDateTime& end) {
    // The last day counted on the calendar, so a week holding a clock change still ends on its Saturday.
    const QDate first = localDate(start);
    const QDate last = localDate(end).addDays(-1);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QString label = us.toString(first, QStringLiteral("MMM d")) + QStringLiteral(" – ");
    label += first.month() == last.month() && first.year() == last.year()
                 ? QString::number(last.day())
                 : us.toString(last, QStringLiteral("MMM d"));
    return label + QStringLiteral(", ") + QString::number(last.year());
}

QString draftStatusUpdate(const StatusUpdateInput& input) {
    const QStringList notes = noteBullets(input);
    QStringList sections = input.kind == StatusUpdateKind::standup ? standupSections(input, notes)
                                                                   : weeklySections(input, notes);
    QStringList agentWork;
    QStringList blockers;
    for (const auto& row : input.waitingTasks) {
        if (row.task.waitingOnKind == WaitingOnKind::agent) {
            // Handing a task to an agent sets who; without it the parentheses would be empty.
            const QString agent = row.task.waitingOn.value_or(QString()).trimmed();
            agentWork << QStringLiteral("- ") + taskLabel(row) +
                             (agent.isEmpty() ? QString() : QStringLiteral(" (") + agent + u')');
        } else {
            const QString who = row.task.waitingOn.value_or(QString());
            blockers << QStringLiteral("- ") + taskLabel(row) + QStringLiteral(" — waiting on ") +
                            (who.isEmpty() ? QStringLiteral("someone") : who);
        }
    }
    blockers << QStringLiteral("- ");
    if (!agentWork.isEmpty()) sections << section(QStringLiteral("Agent work"), agentWork);
    sections << section(QStringLiteral("Blockers"), blockers);
    return sections.join(QStringLiteral("\n\n"));
}

} // namespace orvel
