#include "app/features/nudges/nudge_rules.h"

#include "app/core/time/local_day.h"

#include <QRegularExpression>
#include <algorithm>

namespace orvel {

using namespace std::chrono;

namespace {

constexpr minutes overEstimateMargin{15};
constexpr minutes standupLead{10};
constexpr hours endOfDayWindow{1};

milliseconds between(const QDateTime& from, const QDateTime& to) {
    return milliseconds(from.msecsTo(to));
}

std::optional<Nudge> overEstimateNudge(const NudgeSnapshot& snapshot) {
    const auto& task = snapshot.runningTask;
    if (!task || !task->estimateMinutes || *task->estimateMinutes <= 0) return std::nullopt;
    const milliseconds over = task->trackedAt(snapshot.now) - minutes(*task->estimateMinutes);
    if (over < overEstimateMargin) return std::nullopt;
    return Nudge{NudgeKind::overEstimate,
                 task->taskId,
                 snapshot.today(),
                 QStringLiteral("Over estimate"),
                 nudgeDurationLabel(over) + QStringLiteral(" past estimate on ") + task->title,
                 TodayTarget{}};
}

std::optional<Nudge> standupNudge(const NudgeSnapshot& snapshot, const StandupMeeting& standup) {
    const milliseconds left = between(snapshot.now, standup.start);
    if (left <= milliseconds::zero() || left > standupLead) return std::nullopt;
    // Whole seconds first, then whole minutes rounded up: 9 min 30 s gives 10, 30 s gives 1. Under a second
    // still reads "in 1m", never "in 0m".
    const qint64 seconds = duration_cast<std::chrono::seconds>(left).count();
    const qint64 minutesLeft = std::max<qint64>(1, (seconds + 59) / 60);
    return Nudge{NudgeKind::preStandup,
                 standup.key,
                 snapshot.today(),
                 standup.title + QStringLiteral(" in %1m").arg(minutesLeft),
                 QStringLiteral("Here's your standup draft."),
                 StandupDraftTarget{snapshot.today()}};
}

std::optional<Nudge> endOfDayNudge(const NudgeSnapshot& snapshot) {
    if (!snapshot.hasWorkSessionToday) return std::nullopt;
    const QDateTime end = snapshot.todayAt(snapshot.businessDayEndHour);
    if (snapshot.now < end || snapshot.now >= end.addMSecs(milliseconds(endOfDayWindow).count()))
        return std::nullopt;
    return Nudge{NudgeKind::endOfDay,
                 QString(),
                 snapshot.today(),
                 QStringLiteral("Time to wrap up"),
                 QStringLiteral("Look back over the day in Work Day Replay."),
                 DayReplayTarget{snapshot.today()}};
}

std::optional<Nudge> clockInNudge(const NudgeSnapshot& snapshot) {
    if (snapshot.hasWorkSessionToday) return std::nullopt;
    const int weekday = localDate(snapshot.now).dayOfWeek();
    if (weekday == Qt::Saturday || weekday == Qt::Sunday) return std::nullopt;
    const QDateTime opens = snapshot.todayAt(snapshot.businessDayStartHour)
                                .addMSecs(milliseconds(snapshot.preferences.clockInDelay).count());
    const QDateTime end = snapshot.todayAt(snapshot.businessDayEndHour);
    if (snapshot.now < opens || snapshot.now >= end) return std::nullopt;
    return Nudge{NudgeKind::clockIn,
                 QString(),
                 snapshot.today(),
                 QStringLiteral("No work session yet"),
                 QStringLiteral("Business hours started at ") +
                     nudgeHourLabel(snapshot.businessDayStartHour) +
                     QStringLiteral(". Start your work session when you begin."),
                 TodayTarget{}};
}

} // namespace

bool NudgePreferences::enabled(NudgeKind kind) const {
    switch (kind) {
    case NudgeKind::overEstimate:
        return overEstimateEnabled;
    case NudgeKind::preStandup:
        return preStandupEnabled;
    case NudgeKind::endOfDay:
        return endOfDayEnabled;
    case NudgeKind::clockIn:
        return clockInEnabled;
    }
    return false;
}

NudgePreferences nudgePreferencesFrom(const Setting& setting) {
    return {setting.nudgesQuiet,
            setting.nudgeOverEstimateEnabled,
            setting.nudgePreStandupEnabled,
            setting.nudgeEndOfDayEnabled,
            setting.nudgeClockInEnabled,
            minutes(setting.nudgeClockInDelayMinutes)};
}

milliseconds RunningTaskSnapshot::trackedAt(const QDateTime& now) const {
    return trackedBefore + between(entryStart, now);
}

QDateTime NudgeSnapshot::today() const {
    return localDayOf(now);
}

QDateTime NudgeSnapshot::todayAt(int hour) const {
    const int h = std::clamp(hour, 0, 23);
    const QDateTime at(localDate(now), QTime(h, 0), Qt::LocalTime);
    // An hour the clocks skip (midnight in Havana on the day they go forward) starts where the day does.
    return at.isValid() ? at : today().addSecs(qint64(h) * 3600);
}

std::vector<Nudge> dueNudges(const NudgeSnapshot& snapshot) {
    const NudgePreferences& preferences = snapshot.preferences;
    if (preferences.quiet) return {};
    std::vector<Nudge> due;
    const auto add = [&due](std::optional<Nudge> nudge) {
        if (nudge) due.push_back(std::move(*nudge));
    };
    if (preferences.overEstimateEnabled) add(overEstimateNudge(snapshot));
    if (preferences.preStandupEnabled)
        for (const StandupMeeting& standup : snapshot.standups)
            add(standupNudge(snapshot, standup));
    if (preferences.endOfDayEnabled) add(endOfDayNudge(snapshot));
    if (preferences.clockInEnabled) add(clockInNudge(snapshot));
    return due;
}

bool isStandupTitle(const QString& title) {
    static const QRegularExpression standup(QStringLiteral(R"(\b(stand[\s-]?up|daily scrum)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return standup.match(title).hasMatch();
}

QString nudgeDurationLabel(milliseconds duration) {
    const qint64 totalMinutes = duration_cast<minutes>(duration).count();
    const qint64 h = totalMinutes / 60;
    const qint64 m = totalMinutes % 60;
    if (h == 0) return QStringLiteral("%1m").arg(m);
    if (m == 0) return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

QString nudgeHourLabel(int hour) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2").arg(h12).arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace orvel
