#include "app/features/day_replay/day_replay_rules.h"

#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QLocale>
#include <chrono>

namespace orvel {

namespace {

QLocale usEnglish() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString duration(std::chrono::seconds value) {
    return formatWorkDuration(std::chrono::duration_cast<std::chrono::milliseconds>(value));
}

} // namespace

QString replayDayLabel(const QDate& day, const QDate& today) {
    const qint64 n = today.daysTo(day);
    if (n == 0) return QStringLiteral("Today");
    if (n == -1) return QStringLiteral("Yesterday");
    if (n == 1) return QStringLiteral("Tomorrow");
    if (n >= -6 && n <= -2) return usEnglish().toString(day, QStringLiteral("dddd"));
    if (n < -6) return QString::number(-n) + QStringLiteral(" days ago");
    return QStringLiteral("in ") + QString::number(n) + QStringLiteral(" days");
}

QString replayDaySubtitle(const QDate& day) {
    return usEnglish().toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
}

QString replayMarkerLabels(const std::vector<MeetingReplayItem>& outOfOffice) {
    QStringList labels;
    for (const auto& item : outOfOffice) {
        const QString title = item.title.trimmed();
        labels << (title.isEmpty() ? QStringLiteral("Away") : title);
    }
    return labels.join(QStringLiteral(", "));
}

ReplayEmptyState replayEmptyState(const DayReplay& replay, bool isToday) {
    if (replay.isOutOfOffice())
        return {QStringLiteral("Out of office"), replayMarkerLabels(replay.outOfOffice)};
    if (isToday)
        return {
            QStringLiteral("The day is still young"),
            QStringLiteral("Track work, attend meetings, or finish a task — your recap fills in as the day "
                           "unfolds.")};
    return {QStringLiteral("A quiet day"), QStringLiteral("Nothing was recorded on this day.")};
}

QString replayHeadline(const DayReplay& replay) {
    using namespace std::chrono_literals;
    if (replay.workingTime <= 0s && replay.completedTasks.empty() && replay.meetings.empty() &&
        replay.whatMattered.trimmed().isEmpty())
        return replay.isOutOfOffice() ? QStringLiteral("A day away.") : QStringLiteral("A quiet day.");
    if (replay.completedTasks.size() >= 5) return QStringLiteral("A productive day.");
    if (replay.meetings.size() >= 4) return QStringLiteral("A day full of conversations.");
    if (replay.workingTime >= 6h) return QStringLiteral("A full day of focus.");
    return QStringLiteral("Here’s how your day went.");
}

std::vector<ReplayFigure> replayFigures(const DayReplay& replay) {
    using namespace std::chrono_literals;
    std::vector<ReplayFigure> figures;
    if (replay.workingTime > 0s) figures.push_back({duration(replay.workingTime), QStringLiteral("clocked")});
    if (!replay.meetings.empty())
        figures.push_back({QString::number(replay.meetings.size()), replay.meetings.size() == 1
                                                                        ? QStringLiteral("meeting")
                                                                        : QStringLiteral("meetings")});
    if (!replay.completedTasks.empty())
        figures.push_back({QString::number(replay.completedTasks.size()), QStringLiteral("tasks done")});
    if (const int projects = replay.projectCount(); projects > 0)
        figures.push_back({QString::number(projects),
                           projects == 1 ? QStringLiteral("project") : QStringLiteral("projects")});
    return figures;
}

QString replayMeetingSubtitle(const MeetingReplayItem& meeting) {
    QString text = meeting.isAllDay ? QStringLiteral("All day")
                                    : formatTimeOfDay(localTimeOfDay(meeting.start)) + QStringLiteral(" – ") +
                                          formatTimeOfDay(localTimeOfDay(meeting.end));
    if (meeting.projectName) text += QStringLiteral(" · ") + *meeting.projectName;
    return text;
}

QString replayAgentSubtitle(const AgentWorkReplayItem& item) {
    QStringList parts{item.agent};
    if (!item.finished) parts << QStringLiteral("working");
    if (item.progress && !item.progress->isEmpty()) parts << *item.progress;
    return parts.join(QStringLiteral(" · "));
}

QString replayCompletedHeader(qsizetype count) {
    return QString::number(count) + QStringLiteral(" completed");
}

QString replayCarriedHeader(qsizetype count) {
    return QString::number(count) + QStringLiteral(" carrying over");
}

void ReflectionDraft::showDay(const QString& stored) {
    stored_ = stored;
    text_ = stored;
    failed_ = false;
}

bool ReflectionDraft::storedChanged(const QString& stored, bool focused) {
    stored_ = stored;
    if (focused || failed_ || text_ == stored) return false;
    text_ = stored;
    return true;
}

std::optional<QString> ReflectionDraft::pendingWrite() const {
    const QString trimmed = text_.trimmed();
    if (trimmed == stored_.trimmed()) return std::nullopt;
    return trimmed;
}

} // namespace orvel
