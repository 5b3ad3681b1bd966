#include "app/features/today/today_timeline.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/icons.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"

#include <QJSValue>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace orvel {

// ---- Hours ----

QString hourLabel(int hour) {
    const int twelve = hour == 0 || hour == 12 ? 12 : hour > 12 ? hour - 12 : hour;
    return QString::number(twelve) + (hour < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

QStringList BusinessHours::labels() const {
    QStringList labels;
    for (int hour = start; hour <= end; ++hour)
        labels << hourLabel(hour);
    return labels;
}

namespace {

QDateTime dayStart(const QDate& day) {
    return day.startOfDay();
}
QDateTime nextDayStart(const QDate& day) {
    return day.addDays(1).startOfDay();
}

bool overlapsDay(const ScheduleItem& item, const QDate& day) {
    return !(item.end < dayStart(day)) && item.start < nextDayStart(day);
}

} // namespace

double timelineHour(const QDateTime& time, const QDate& day) {
    if (time < dayStart(day)) return 0;
    if (!(time < nextDayStart(day))) return 24;
    const QTime clock = localTimeOfDay(time);
    return clock.hour() + clock.minute() / 60.0;
}

BusinessHours BusinessHours::expandToFit(const std::vector<ScheduleItem>& items, const QDate& day) const {
    int first = start;
    int last = end;
    for (const auto& item : items) {
        first = std::min(first, int(std::floor(timelineHour(item.start, day))));
        const double endHour = timelineHour(item.end, day);
        const int whole = int(std::floor(endHour));
        last = std::max(last, endHour == whole ? whole : whole + 1);
    }
    return {std::clamp(first, 0, 23), std::clamp(last, 0, 23)};
}

std::vector<ScheduleItem> clipToDay(const std::vector<ScheduleItem>& items, const QDate& day) {
    std::vector<ScheduleItem> clipped;
    clipped.reserve(items.size());
    for (const auto& item : items) {
        if (!overlapsDay(item, day)) continue;
        ScheduleItem copy = item;
        copy.start = std::max(item.start, dayStart(day));
        copy.end = std::min(item.end, nextDayStart(day));
        clipped.push_back(std::move(copy));
    }
    return clipped;
}

std::vector<ScheduleItem> timelineLayoutItems(const std::vector<ScheduleItem>& items,
                                              const std::optional<TimerSession>& timer) {
    if (!timer) return items;
    std::vector<ScheduleItem> layout;
    layout.reserve(items.size());
    for (const auto& item : items) {
        if (item.isRunning && item.timeEntryId)
            layout.push_back(item.withEndTime(timer->startedAt.addSecs(timer->elapsedSeconds)));
        else
            layout.push_back(item);
    }
    return layout;
}

std::optional<double> timelineNowTop(const BusinessHours& hours, const QDate& day, const QDateTime& now) {
    if (now < dayStart(day) || !(now < nextDayStart(day))) return std::nullopt;
    const double offset = timelineHour(now, day) - hours.start;
    if (offset < 0 || offset > hours.rowCount()) return std::nullopt;
    return offset * timeline::hourHeight;
}

TimelineLayout layoutTimeline(const std::vector<ScheduleItem>& items, const BusinessHours& businessHours,
                              const QDate& day, const QDateTime& now, double contentWidth) {
    using namespace timeline;
    TimelineLayout layout;
    layout.hours = businessHours.expandToFit(items, day);
    layout.labels = layout.hours.labels();
    layout.gridHeight = layout.labels.size() * hourHeight;

    const auto offset = [&](const QDateTime& time) { return timelineHour(time, day) - layout.hours.start; };
    layout.nowTop = timelineNowTop(layout.hours, day, now);

    const auto laneSlots = layoutOverlaps(
        items, [&](const ScheduleItem& item) { return offset(item.start); },
        [&](const ScheduleItem& item) { return offset(item.end); });
    std::vector<double> tops;
    tops.reserve(items.size());
    for (const auto& item : items)
        tops.push_back(offset(item.start));

    for (int i = 0; i < int(items.size()); ++i) {
        const OverlapSlot slot = laneSlots[i];
        const double laneWidth = contentWidth / slot.laneCount;
        TimelineBlock block;
        block.index = i;
        block.slot = slot;
        block.left = blockLeft + slot.lane * laneWidth;
        block.width = std::max(0.0, slot.laneCount > 1 ? laneWidth - laneGap : laneWidth);
        block.top = tops[i] * hourHeight + blockInset;
        double height = std::max(minBlockHeight, (offset(items[i].end) - tops[i]) * hourHeight - blockShrink);
        if (const auto next = nextLaneStart(i, laneSlots, tops))
            height = std::min(height, (*next - tops[i]) * hourHeight - blockShrink);
        // A running session ends now, where the timer has got to: the minimum height must not draw it
        // into the future.
        if (items[i].isRunning)
            height = std::min(height, std::max(2.0, offset(items[i].end) * hourHeight - block.top));
        block.height = height;
        layout.blocks.push_back(block);
    }
    return layout;
}

// ---- Gestures ----

std::vector<BusyRange> busyRangesOf(const std::vector<ScheduleItem>& items) {
    std::vector<BusyRange> busy;
    busy.reserve(items.size());
    for (const auto& item : items)
        busy.push_back({item.start, item.end});
    return busy;
}

std::optional<OpenMeeting> meetingToOpen(const ScheduleItem& item) {
    if (!item.isMeeting || !item.meetingId) return std::nullopt;
    return OpenMeeting{*item.meetingId, item.isRecurring ? std::optional(item.start) : std::nullopt};
}

TimelineGesture timelineGesture(const std::vector<ScheduleItem>& items, int index) {
    if (index < 0 || index >= int(items.size())) return NoGesture{};
    const ScheduleItem& item = items[index];
    if (!item.isMeeting && item.taskId) return OpenTaskEditor{*item.taskId};
    if (item.timeEntryId && !item.isRunning) {
        std::vector<BusyRange> busy;
        for (int i = 0; i < int(items.size()); ++i)
            if (i != index) busy.push_back({items[i].start, items[i].end});
        return EditProjectTime{*item.timeEntryId, item.start,     item.end,
                               std::move(busy),   item.projectId, item.notes};
    }
    if (const auto meeting = meetingToOpen(item)) return *meeting;
    return NoGesture{};
}

bool timelineBlockOpens(const ScheduleItem& item) {
    return (!item.isMeeting && item.taskId) || (item.timeEntryId && !item.isRunning) ||
           meetingToOpen(item).has_value();
}

std::optional<AttendanceMenuRequest> attendanceMenuFor(const ScheduleItem& item, const QDateTime& now) {
    if (!item.isMeeting || !item.meetingId || !item.attendance) return std::nullopt;
    return AttendanceMenuRequest{*item.attendance, item.end < now};
}

// ---- Inputs ----

namespace {

// What QML hands a QVariant property: a JS value wraps what it was given.
QVariant unwrapped(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

} // namespace

std::vector<ScheduleItem> scheduleItemsFromVariant(const QVariant& given) {
    const QVariant value = unwrapped(given);
    if (value.metaType() == QMetaType::fromType<std::vector<ScheduleItem>>())
        return value.value<std::vector<ScheduleItem>>();
    std::vector<ScheduleItem> items;
    for (const QVariant& element : value.toList())
        if (element.metaType() == QMetaType::fromType<ScheduleItem>())
            items.push_back(element.value<ScheduleItem>());
    return items;
}

std::optional<TimerSession> timerSessionFromVariant(const QVariant& given) {
    const QVariant value = unwrapped(given);
    if (value.metaType() == QMetaType::fromType<TimerSession>()) return value.value<TimerSession>();
    if (value.metaType() == QMetaType::fromType<std::optional<TimerSession>>())
        return value.value<std::optional<TimerSession>>();
    return std::nullopt;
}

BusinessHours businessHoursFromVariant(const QVariant& given) {
    const QVariant value = unwrapped(given);
    if (value.metaType() == QMetaType::fromType<BusinessHours>()) return value.value<BusinessHours>();
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("start")) && map.contains(QStringLiteral("end")))
        return {map.value(QStringLiteral("start")).toInt(), map.value(QStringLiteral("end")).toInt()};
    return {};
}

QVariantMap attendanceTargetMap(const AttendanceTarget& target) {
    return {{QStringLiteral("meetingId"), target.meetingId},
            {QStringLiteral("occurrenceStart"), target.occurrenceStart},
            {QStringLiteral("isOccurrence"), target.isOccurrence},
            {QStringLiteral("intent"), target.intent ? enumName(*target.intent) : QString()}};
}

// ---- Blocks ----

int TimelineBlockList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(blocks_.size());
}

QVariant TimelineBlockList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= blocks_.size() || role != BlockRole) return {};
    return blocks_.at(index.row());
}

QHash<int, QByteArray> TimelineBlockList::roleNames() const {
    return {{BlockRole, "block"}};
}

namespace {

QStringList identitiesOf(const QList<QVariantMap>& blocks) {
    QStringList ids;
    ids.reserve(blocks.size());
    for (const auto& block : blocks)
        ids << block.value(QStringLiteral("identity")).toString();
    return ids;
}

} // namespace

void TimelineBlockList::update(QList<QVariantMap> blocks) {
    const QStringList before = identitiesOf(blocks_);
    const QStringList after = identitiesOf(blocks);
    if (before != after && !moveRows(before, after, blocks)) {
        beginResetModel();
        blocks_ = std::move(blocks);
        endResetModel();
        return;
    }
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks[i] == blocks_[i]) continue;
        blocks_[i] = std::move(blocks[i]);
        emit dataChanged(index(i), index(i), {BlockRole});
    }
}

void TimelineBlockList::replace(int row, QVariantMap block) {
    if (row < 0 || row >= blocks_.size() || blocks_[row] == block) return;
    blocks_[row] = std::move(block);
    emit dataChanged(index(row), index(row), {BlockRole});
}

bool TimelineBlockList::moveRows(const QStringList& before, const QStringList& after,
                                 const QList<QVariantMap>& blocks) {
    const QSet<QString> old(before.begin(), before.end());
    const QSet<QString> next(after.begin(), after.end());
    if (old.size() != before.size() || next.size() != after.size()) return false;
    QStringList kept, keptAfter;
    for (const QString& id : before)
        if (next.contains(id)) kept << id;
    for (const QString& id : after)
        if (old.contains(id)) keptAfter << id;
    // With nothing kept, one reset builds the list at once.
    if (kept.isEmpty()) return false;

    for (int end = int(before.size()); end > 0;) {
        if (next.contains(before[end - 1])) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !next.contains(before[first - 1]))
            --first;
        beginRemoveRows({}, first, end - 1);
        blocks_.remove(first, end - first);
        endRemoveRows();
        end = first;
    }
    // Blocks that stay but changed order (items starting together sort either way, and a new item can
    // shift the lanes) are moved, so their delegates are kept too.
    for (int i = 0; i < int(keptAfter.size()); ++i) {
        if (kept[i] == keptAfter[i]) continue;
        const int from = int(kept.indexOf(keptAfter[i], i + 1));
        beginMoveRows({}, from, from, {}, i);
        blocks_.move(from, i);
        kept.move(from, i);
        endMoveRows();
    }
    for (int first = 0; first < int(after.size());) {
        if (old.contains(after[first])) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < int(after.size()) && !old.contains(after[end]))
            ++end;
        beginInsertRows({}, first, end - 1);
        for (int i = first; i < end; ++i)
            blocks_.insert(i, blocks[i]);
        endInsertRows();
        first = end;
    }
    return true;
}

namespace {

QString trimmedNotes(const ScheduleItem& item) {
    return item.notes ? item.notes->trimmed() : QString();
}

// Which block a row shows, so a tick that moves one block leaves the others' delegates alone.
QString identityOf(const ScheduleItem& item, int index) {
    if (item.timeEntryId) return QStringLiteral("entry:") + *item.timeEntryId;
    if (item.meetingId)
        return QStringLiteral("meeting:") + *item.meetingId + u'@' + item.start.toString(Qt::ISODate);
    return QStringLiteral("item:") + QString::number(index);
}

QVariantMap blockView(const ScheduleItem& item, const TimelineBlock& block,
                      const std::optional<TimerSession>& timer, const QDateTime& now, bool opens) {
    const QString note = trimmedNotes(item);
    const bool hasNote = !note.isEmpty();
    const bool hasTask = item.taskId.has_value();
    const QString title = hasNote && !hasTask ? note : item.title;
    const QString entryId = item.timeEntryId.value_or(QString());
    const auto keyed = [&](const char* prefix) {
        return item.timeEntryId ? QString::fromLatin1(prefix) + entryId : QString();
    };
    const bool running = hasTask && timer && timer->taskId == *item.taskId;
    const auto menu = attendanceMenuFor(item, now);
    return {
        {QStringLiteral("identity"), identityOf(item, block.index)},
        {QStringLiteral("row"), block.index},
        {QStringLiteral("key"), item.isMeeting && item.meetingId
                                    ? QStringLiteral("timeline-meeting-card-") + *item.meetingId
                                    : keyed("timeline-time-entry-card-")},
        {QStringLiteral("titleKey"), keyed("timeline-time-entry-title-")},
        {QStringLiteral("noteKey"), keyed("timeline-time-entry-note-")},
        {QStringLiteral("x"), block.left},
        {QStringLiteral("y"), block.top},
        {QStringLiteral("width"), block.width},
        {QStringLiteral("height"), block.height},
        {QStringLiteral("meeting"), item.isMeeting},
        {QStringLiteral("title"), title},
        {QStringLiteral("note"), hasNote && note != title ? note : QString()},
        {QStringLiteral("hasTask"), hasTask},
        {QStringLiteral("taskId"), item.taskId.value_or(QString())},
        {QStringLiteral("done"), item.taskDone},
        {QStringLiteral("running"), running},
        {QStringLiteral("color"), item.color},
        {QStringLiteral("projectName"), item.subtitle},
        {QStringLiteral("icon"), item.icon.value_or(Icons::calendar())},
        {QStringLiteral("location"), item.location.value_or(QString())},
        {QStringLiteral("calendarCount"), item.calendarCount},
        {QStringLiteral("showCalendarCount"), item.calendarCount > 1},
        {QStringLiteral("link"), item.meetingLink.value_or(QString()).trimmed()},
        {QStringLiteral("intent"),
         item.attendance && item.attendance->intent ? enumName(*item.attendance->intent) : QString()},
        {QStringLiteral("ended"), item.end < now},
        {QStringLiteral("responseStatus"), item.responseStatus ? enumName(*item.responseStatus) : QString()},
        {QStringLiteral("opens"), opens},
        {QStringLiteral("hasMenu"), menu.has_value()},
    };
}

QVariantMap allDayChipView(const ScheduleItem& item, int index) {
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("color"), item.color},
        {QStringLiteral("responseStatus"), item.responseStatus ? enumName(*item.responseStatus) : QString()},
        {QStringLiteral("opens"), meetingToOpen(item).has_value()}};
}

QCoro::Task<void> openTaskEditor(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                                 QString taskId) {
    co_await showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(taskId));
}

QCoro::Task<void> editProjectTime(std::shared_ptr<RootNavigator> navigator, EditProjectTime edit) {
    co_await showEditProjectTimeDialog(std::move(navigator), edit.entryId, edit.start, edit.end,
                                       std::move(edit.busy), edit.projectId, edit.notes);
}

QCoro::Task<void> logProjectTime(std::shared_ptr<RootNavigator> navigator, QDateTime start, QDateTime end,
                                 std::vector<BusyRange> busy) {
    co_await showLogTimeDialog(std::move(navigator), std::move(start), std::move(end), std::move(busy));
}

} // namespace

// ---- The model ----

TodayTimelineModel::TodayTimelineModel(QObject* parent)
    : SnackBarViewModel(parent), today_(localDate(clockNow())), blocks_(this) {
    rebuild();
}

void TodayTimelineModel::setItems(const QVariant& value) {
    setItems(scheduleItemsFromVariant(value));
}

void TodayTimelineModel::setItems(std::vector<ScheduleItem> items) {
    if (items == items_) return;
    items_ = std::move(items);
    emit inputsChanged();
    rebuild();
}

void TodayTimelineModel::setAllDayItems(const QVariant& value) {
    setAllDayItems(scheduleItemsFromVariant(value));
}

void TodayTimelineModel::setAllDayItems(std::vector<ScheduleItem> items) {
    if (items == allDay_) return;
    allDay_ = std::move(items);
    emit inputsChanged();
    rebuild();
}

QVariant TodayTimelineModel::timerState() const {
    return timer_ ? QVariant::fromValue(*timer_) : QVariant();
}

void TodayTimelineModel::setTimerState(const QVariant& value) {
    setTimer(timerSessionFromVariant(value));
}

void TodayTimelineModel::setTimer(std::optional<TimerSession> timer) {
    if (timer == timer_) return;
    const bool sameMinute = tickWithinMinute(timer);
    timer_ = std::move(timer);
    emit inputsChanged();
    if (!sameMinute) rebuild();
}

bool TodayTimelineModel::tickWithinMinute(const std::optional<TimerSession>& timer) {
    if (!timer || !timer_ || building_ || timer->copyWith(timer_->elapsedSeconds) != *timer_) return false;
    // The grid places times by the minute, and every zone's minutes start with UTC's.
    const QDateTime end = timer->startedAt.addSecs(timer->elapsedSeconds);
    const QDateTime shown = timer_->startedAt.addSecs(timer_->elapsedSeconds);
    if (end.toSecsSinceEpoch() / 60 != shown.toSecsSinceEpoch() / 60 || localDate(end) != localDate(shown))
        return false;
    for (auto& item : layoutItems_)
        if (item.isRunning && item.timeEntryId) item = item.withEndTime(end);
    return true;
}

void TodayTimelineModel::classBegin() {
    building_ = true;
}

void TodayTimelineModel::componentComplete() {
    SnackBarViewModel::componentComplete();
    building_ = false;
    rebuild();
}

void TodayTimelineModel::setBusinessHours(const QVariant& value) {
    const BusinessHours hours = businessHoursFromVariant(value);
    if (hours == hours_) return;
    hours_ = hours;
    emit inputsChanged();
    rebuild();
}

void TodayTimelineModel::setToday(const QDateTime& day) {
    if (!day.isValid() || localDate(day) == today_) return;
    today_ = localDate(day);
    emit inputsChanged();
    rebuild();
}

void TodayTimelineModel::setContentWidth(double width) {
    if (width == contentWidth_) return;
    contentWidth_ = width;
    emit inputsChanged();
    rebuild();
}

void TodayTimelineModel::bind(ProviderContainer&) {
    // The now line and the ended meetings move on with the minute.
    watch(currentMinuteProvider, [this](const QDateTime&) { minuteTick(); });
}

void TodayTimelineModel::minuteTick() {
    if (building_) return;
    const QDateTime now = clockNow();
    for (int row = 0; row < int(shown_.size()); ++row) {
        ShownBlock& shown = shown_[size_t(row)];
        const bool ended = shown.item.end < now;
        if (ended == shown.ended) continue;
        shown.ended = ended;
        shown.view = blockView(shown.item, shown.block, timer_, now, timelineBlockOpens(shown.item));
        const auto at = std::lower_bound(listed_.begin(), listed_.end(), size_t(row));
        if (at != listed_.end() && *at == size_t(row)) blocks_.replace(int(at - listed_.begin()), shown.view);
    }
    const std::optional<double> nowTop = timelineNowTop(layout_.hours, today_, now);
    if (nowTop == layout_.nowTop) return;
    layout_.nowTop = nowTop;
    emit nowChanged();
}

void TodayTimelineModel::rebuild() {
    if (building_) return;
    const QDateTime now = clockNow();
    layoutItems_.clear();
    for (const auto& item : timelineLayoutItems(items_, timer_))
        if (overlapsDay(item, today_)) layoutItems_.push_back(item);
    TimelineLayout before = std::exchange(
        layout_, layoutTimeline(clipToDay(layoutItems_, today_), hours_, today_, now, contentWidth_));

    // A block whose item, place, running state and end are as before keeps the view it has.
    std::vector<ShownBlock> shown;
    shown.reserve(layout_.blocks.size());
    for (const auto& block : layout_.blocks) {
        const ScheduleItem& item = layoutItems_[size_t(block.index)];
        const bool running = item.taskId && timer_ && timer_->taskId == *item.taskId;
        const bool ended = item.end < now;
        const size_t row = shown.size();
        if (row < shown_.size() && shown_[row].block == block && shown_[row].running == running &&
            shown_[row].ended == ended && shown_[row].item == item) {
            shown.push_back(std::move(shown_[row]));
        } else {
            shown.push_back(
                {item, block, running, ended, blockView(item, block, timer_, now, timelineBlockOpens(item))});
        }
    }
    const bool hadBlocks = hasBlocks();
    shown_ = std::move(shown);
    listBlocks();
    if (hasBlocks() != hadBlocks) emit hasBlocksChanged();

    QVariantList chips;
    for (int i = 0; i < int(allDay_.size()); ++i)
        chips << allDayChipView(allDay_[i], i);
    // The hour labels and the chips are lists the view makes an item for each of: they are handed on
    // again only when they changed.
    const bool gridChanged = !(before.hours == layout_.hours) || before.labels != layout_.labels ||
                             before.gridHeight != layout_.gridHeight || chips != allDayChips_ ||
                             !layoutShown_;
    allDayChips_ = std::move(chips);
    layoutShown_ = true;
    if (gridChanged) emit layoutChanged();
    if (before.nowTop != layout_.nowTop) emit nowChanged();
}

bool TodayTimelineModel::listed(const TimelineBlock& block) const {
    if (!listedSpan_) return true;
    return block.top + block.height >= listedSpan_->first && block.top <= listedSpan_->second;
}

void TodayTimelineModel::listBlocks() {
    listed_.clear();
    QList<QVariantMap> blocks;
    for (size_t i = 0; i < shown_.size(); ++i) {
        if (!listed(shown_[i].block)) continue;
        listed_.push_back(i);
        blocks << shown_[i].view;
    }
    blocks_.update(std::move(blocks));
}

QVariantMap TodayTimelineModel::listedSpan() const {
    if (!listedSpan_) return {};
    return {{QStringLiteral("top"), listedSpan_->first}, {QStringLiteral("bottom"), listedSpan_->second}};
}

void TodayTimelineModel::setListedSpan(const QVariantMap& span) {
    std::optional<std::pair<double, double>> next;
    if (!span.isEmpty())
        next = std::pair{span.value(QStringLiteral("top")).toDouble(),
                         span.value(QStringLiteral("bottom")).toDouble()};
    if (next == listedSpan_) return;
    listedSpan_ = next;
    emit listedSpanChanged();
    if (!building_) listBlocks();
}

void TodayTimelineModel::run(const TimelineGesture& gesture) {
    if (!isAttached()) return;
    ProviderContainer& container = this->container();
    if (const auto* task = std::get_if<OpenTaskEditor>(&gesture)) {
        runDetached(
            openTaskEditor(container.read(rootNavigatorKey), container.read(tasksDaoProvider), task->taskId),
            QStringLiteral("Opening a task from the timeline"));
    } else if (const auto* edit = std::get_if<EditProjectTime>(&gesture)) {
        runDetached(editProjectTime(container.read(rootNavigatorKey), *edit),
                    QStringLiteral("Editing project time from the timeline"));
    } else if (const auto* meeting = std::get_if<OpenMeeting>(&gesture)) {
        runDetached(showMeetingEditorById(container.read(rootNavigatorKey),
                                          container.read(meetingsDaoProvider), meeting->meetingId,
                                          meeting->occurrenceStart),
                    QStringLiteral("Opening a meeting from the timeline"));
    }
}

void TodayTimelineModel::activate(int row) {
    run(timelineGesture(layoutItems_, row));
}

void TodayTimelineModel::openMenu(int row, const QPointF& position) {
    if (!isAttached() || row < 0 || row >= int(layoutItems_.size())) return;
    const auto menu = attendanceMenuFor(layoutItems_[row], clockNow());
    if (!menu) return;
    ProviderContainer& container = this->container();
    runDetached(
        showMeetingAttendanceMenu(container.read(rootNavigatorKey), container.read(meetingsDaoProvider),
                                  container.read(declineOfferProvider), attendanceMenuRecording(container),
                                  menu->target, position, menu->ended, messenger(), QPointer<QObject>(this)),
        QStringLiteral("The attendance menu from the timeline"));
}

void TodayTimelineModel::logTime(const QDateTime& start, const QDateTime& end) {
    if (!isAttached()) return;
    runDetached(logProjectTime(container().read(rootNavigatorKey), start, end, busyRangesOf(layoutItems_)),
                QStringLiteral("Logging project time from the timeline"));
}

void TodayTimelineModel::activateAllDay(int index) {
    if (index < 0 || index >= int(allDay_.size())) return;
    if (const auto meeting = meetingToOpen(allDay_[index])) run(*meeting);
}

} // namespace orvel
