#include "app/features/today/schedule_card.h"

#include "app/core/schedule/overlap_layout.h"
#include "app/core/state/clock.h"
#include "app/core/theme/icons.h"
#include "app/core/time/current_time.h"
#include "app/features/today/today_timeline.h"

namespace orvel {

std::vector<ScheduleRow> scheduleRows(const std::vector<ScheduleItem>& items) {
    std::vector<ScheduleRow> rows;
    std::vector<int> timed;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[i].isAllDay)
            rows.push_back({{i}, {0}, items[i].startLabel, 1, false});
        else
            timed.push_back(i);
    }
    std::vector<ScheduleItem> timedItems;
    for (int i : timed)
        timedItems.push_back(items[i]);
    const auto clusters = clusterOverlaps(
        timedItems, [](const ScheduleItem& item) { return item.start; },
        [](const ScheduleItem& item) { return item.end; });
    for (const auto& cluster : clusters) {
        ScheduleRow row;
        for (const auto& member : cluster.members) {
            row.items.push_back(timed[member.index]);
            row.lanes.push_back(member.lane);
        }
        row.label = items[row.items.front()].startLabel;
        row.laneCount = cluster.laneCount;
        rows.push_back(std::move(row));
    }
    if (!rows.empty()) rows.back().isLast = true;
    return rows;
}

QString scheduleTimeText(const ScheduleItem& item) {
    return item.startLabel + QStringLiteral(" – ") + item.endLabel;
}

namespace {

QVariantMap cardView(const ScheduleItem& item, const std::optional<TimerSession>& timer,
                     const QDateTime& now) {
    const QString note = item.notes ? item.notes->trimmed() : QString();
    const bool hasNote = !note.isEmpty();
    const bool hasTask = item.taskId.has_value();
    const QString title = item.isMeeting || !hasNote || hasTask ? item.title : note;
    const bool running = hasTask && timer && timer->taskId == *item.taskId;
    const auto open = meetingToOpen(item);
    const auto menu = attendanceMenuFor(item, now);
    QString when = scheduleTimeText(item);
    if (item.isMeeting && item.location && !item.location->isEmpty())
        when += QStringLiteral(" · ") + *item.location;
    QString key = QStringLiteral("schedule-item");
    if (item.isMeeting && item.meetingId)
        key = QStringLiteral("schedule-meeting-") + *item.meetingId;
    else if (item.timeEntryId)
        key = QStringLiteral("schedule-time-entry-") + *item.timeEntryId;
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("meeting"), item.isMeeting},
        {QStringLiteral("title"), title},
        {QStringLiteral("note"), !item.isMeeting && hasNote && note != title ? note : QString()},
        {QStringLiteral("timeText"), when},
        {QStringLiteral("done"), item.taskDone},
        {QStringLiteral("running"), running},
        {QStringLiteral("color"), item.color},
        {QStringLiteral("projectName"), item.subtitle},
        {QStringLiteral("icon"), item.icon.value_or(Icons::calendar())},
        {QStringLiteral("intent"),
         item.attendance && item.attendance->intent ? enumName(*item.attendance->intent) : QString()},
        {QStringLiteral("ended"), item.end < now},
        {QStringLiteral("link"), item.meetingLink.value_or(QString()).trimmed()},
        {QStringLiteral("opens"), open.has_value()},
        {QStringLiteral("meetingId"), item.meetingId.value_or(QString())},
        {QStringLiteral("occurrenceStart"),
         open && open->occurrenceStart ? QVariant(*open->occurrenceStart) : QVariant()},
        {QStringLiteral("hasMenu"), menu.has_value()},
        {QStringLiteral("target"), menu ? QVariant(attendanceTargetMap(menu->target)) : QVariant()},
    };
}

} // namespace

void ScheduleCardModel::setItems(const QVariant& value) {
    setItems(scheduleItemsFromVariant(value));
}

void ScheduleCardModel::setItems(std::vector<ScheduleItem> items) {
    if (items == items_ && !rows_.isEmpty()) return;
    items_ = std::move(items);
    emit itemsChanged();
    rebuild();
}

QVariant ScheduleCardModel::timerState() const {
    return timer_ ? QVariant::fromValue(*timer_) : QVariant();
}

void ScheduleCardModel::setTimerState(const QVariant& value) {
    setTimer(timerSessionFromVariant(value));
}

void ScheduleCardModel::setTimer(std::optional<TimerSession> timer) {
    // A tick changes only the elapsed time, which no card shows.
    const auto task = [](const std::optional<TimerSession>& session) {
        return session ? std::optional(session->taskId) : std::nullopt;
    };
    const bool changesCards = task(timer) != task(timer_);
    timer_ = std::move(timer);
    if (!changesCards) return;
    emit itemsChanged();
    rebuild();
}

void ScheduleCardModel::bind(ProviderContainer&) {
    // Meetings read as ended once they are over.
    watch(currentMinuteProvider, [this](const QDateTime&) { rebuild(); });
}

void ScheduleCardModel::rebuild() {
    const QDateTime now = clockNow();
    QVariantList rows;
    for (const auto& row : scheduleRows(items_)) {
        QVariantList lanes;
        for (int lane = 0; lane < row.laneCount; ++lane)
            lanes << QVariant(QVariantList());
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            QVariantList cards = lanes[row.lanes[i]].toList();
            cards << cardView(items_[row.items[i]], timer_, now);
            lanes[row.lanes[i]] = cards;
        }
        rows << QVariantMap{{QStringLiteral("label"), row.label},
                            {QStringLiteral("laneCount"), row.laneCount},
                            {QStringLiteral("isLast"), row.isLast},
                            {QStringLiteral("lanes"), lanes}};
    }
    rows_ = std::move(rows);
    emit rowsChanged();
}

} // namespace orvel
