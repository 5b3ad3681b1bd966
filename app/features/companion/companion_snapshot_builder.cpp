#include "app/features/companion/companion_snapshot_builder.h"

#include "app/core/time/local_day.h"

#include <QStringList>

namespace orvel {

CompanionSnapshot buildCompanionSnapshot(const TaskGroups& groups, const QList<OverlayMeeting>& meetings,
                                         const QDateTime& now, const std::optional<CompanionTimedTask>& timer,
                                         const std::optional<QString>& timerTitle,
                                         const std::optional<WorkSession>& workSession) {
    CompanionSnapshot snapshot;
    const QDateTime todayStart = localDayOf(now);

    for (const OverlayMeeting& meeting : meetings) {
        if (meeting.end <= now) continue;
        CompanionMeeting next;
        next.key = meeting.key();
        next.title = meeting.title;
        next.startLabel = meeting.startLabel;
        next.start = meeting.occurrenceStart;
        next.end = meeting.end;
        next.started = meeting.occurrenceStart <= now;
        // An empty link is no link: the companion would offer a join that cannot work.
        if (meeting.meetingLink && !meeting.meetingLink->isEmpty()) next.link = meeting.meetingLink;
        snapshot.nextMeeting = std::move(next);
        break;
    }

    if (timer)
        snapshot.timer =
            CompanionTimer{timer->taskId, timerTitle.value_or(untitledTimedTask), timer->startedAt};

    if (workSession) {
        const bool open = !workSession->endedAt;
        snapshot.workDay = CompanionWorkDay{workSession->startedAt, workSession->endedAt,
                                            open && workSession->startedAt < todayStart};
    }

    // The groups scheduledForToday() joins, walked in its order without copying them.
    for (const auto* group : {&groups.today, &groups.review, &groups.overdue}) {
        for (const TodayTask& task : *group) {
            if (task.done || (timer && task.id == timer->taskId)) continue;
            // Without a project Today says "Inbox"; the companion shows no project at all.
            snapshot.tasks.push_back(
                {task.id, task.title,
                 task.projectId ? std::optional<QString>(task.projectName) : std::nullopt});
        }
    }
    return snapshot;
}

namespace {
QString count(qint64 n, const char* unit) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) + (n == 1 ? "" : "s");
}
} // namespace

QString timeUntilText(const QDateTime& now, const QDateTime& start) {
    const qint64 seconds = now.secsTo(start);
    // Under a second to go still reads as a minute rather than "in 0 minutes".
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    if (minutes < 60) return QStringLiteral("in ") + count(minutes, "minute");
    QString text = QStringLiteral("in ") + count(minutes / 60, "hour");
    if (minutes % 60 != 0) text += QLatin1Char(' ') + count(minutes % 60, "minute");
    return text;
}

QString describeWhatsNext(const CompanionSnapshot& snapshot, const QDateTime& now) {
    QStringList sentences;
    if (snapshot.timer) sentences << QStringLiteral("You're timing %1.").arg(snapshot.timer->title);
    if (!snapshot.nextMeeting)
        sentences << QStringLiteral("No more meetings today.");
    else if (snapshot.nextMeeting->started)
        sentences << QStringLiteral("%1 is on now.").arg(snapshot.nextMeeting->title);
    else
        sentences << QStringLiteral("Next meeting: %1 at %2, %3.")
                         .arg(snapshot.nextMeeting->title, snapshot.nextMeeting->startLabel,
                              timeUntilText(now, snapshot.nextMeeting->start));
    if (snapshot.tasks.empty())
        sentences << QStringLiteral("Today's list is clear.");
    else
        sentences << QStringLiteral("Next on today's list: %1.").arg(snapshot.tasks.front().title);
    return sentences.join(QLatin1Char(' '));
}

} // namespace orvel
