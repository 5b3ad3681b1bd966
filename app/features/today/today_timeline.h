#pragma once

#include "app/core/schedule/overlap_layout.h"
#include "app/core/state/view_model.h"
#include "app/core/timer/time_dialogs.h"
#include "app/core/timer/timer_session.h"
#include "app/core/today/today_values.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <variant>
#include <vector>

// The Today timeline: today's hour grid with meetings and tracked work as blocks, side by side where
// they overlap, the now line and the all-day strip. Everything placed or decided here is a value the
// QML (TodayTimeline.qml) only draws.

namespace orvel {

// The hours a grid shows: one row per hour from start to end, the last covering end … end + 1.
struct BusinessHours {
    int start = 8;
    int end = 17;

    // "8 am" … "5 pm"; none when start is after end.
    QStringList labels() const;
    int rowCount() const { return start > end ? 0 : end - start + 1; }
    // Widened to hold every item of `day` (hours read as timelineHour does), within 0 … 23.
    BusinessHours expandToFit(const std::vector<ScheduleItem>& items, const QDate& day) const;

    bool operator==(const BusinessHours&) const = default;
};

// "12 am", "8 am", "12 pm", "5 pm".
QString hourLabel(int hour);

namespace timeline {
inline constexpr double hourHeight = 120;
inline constexpr double labelWidth = 54;
inline constexpr double blockLeft = 68; // the label column and a 14-pixel gap
inline constexpr double blockInset = 2;
inline constexpr double blockShrink = 4;
inline constexpr double minBlockHeight = 50;
inline constexpr double laneGap = 4;
inline constexpr double nowLineLeft = 58;
// The join button's corner that a meeting's title row keeps clear.
inline constexpr double joinButtonRoom = 28;
} // namespace timeline

// Where a time of `day` sits on its grid, in hours by the wall clock (hour + minute / 60, seconds
// ignored): 0 before the day starts, 24 from the next day on.
double timelineHour(const QDateTime& time, const QDate& day);

// Items cut to the day, so one that began the evening before counts from the day's start and one that
// runs past midnight to its end. Items wholly outside the day are left out.
std::vector<ScheduleItem> clipToDay(const std::vector<ScheduleItem>& items, const QDate& day);

// While a timer runs, a running entry ends where the timer has got to; otherwise the items as given.
std::vector<ScheduleItem> timelineLayoutItems(const std::vector<ScheduleItem>& items,
                                              const std::optional<TimerSession>& timer);

struct TimelineBlock {
    int index = 0; // the item's position among the layout items
    OverlapSlot slot;
    double left = 0; // pixels, within the grid
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TimelineBlock&) const = default;
};

struct TimelineLayout {
    BusinessHours hours;
    QStringList labels;
    double gridHeight = 0;
    std::optional<double> nowTop; // none: the now line is hidden
    std::vector<TimelineBlock> blocks;
};

// Where the now line sits on a grid of `hours` (as laid out) for `day`; none when it is hidden.
std::optional<double> timelineNowTop(const BusinessHours& hours, const QDate& day, const QDateTime& now);

// The grid for the (clipped) layout items: its hours, one block per item in input order and the now
// line. `contentWidth` is the grid's width less the label column and its gap.
TimelineLayout layoutTimeline(const std::vector<ScheduleItem>& items, const BusinessHours& hours,
                              const QDate& day, const QDateTime& now, double contentWidth);

// ---- Gestures ----

struct OpenTaskEditor {
    QString taskId;
    bool operator==(const OpenTaskEditor&) const = default;
};
struct EditProjectTime {
    QString entryId;
    QDateTime start;
    QDateTime end;
    std::vector<BusyRange> busy;
    std::optional<QString> projectId;
    std::optional<QString> notes;
    bool operator==(const EditProjectTime&) const = default;
};
struct OpenMeeting {
    QString meetingId;
    std::optional<QDateTime> occurrenceStart; // only for an occurrence of a series
    bool operator==(const OpenMeeting&) const = default;
};
struct NoGesture {
    bool operator==(const NoGesture&) const = default;
};
using TimelineGesture = std::variant<NoGesture, OpenTaskEditor, EditProjectTime, OpenMeeting>;

// What a double tap on the block of items[index] does. Busy ranges are every other item's.
TimelineGesture timelineGesture(const std::vector<ScheduleItem>& items, int index);
// A meeting opens in its editor, for this occurrence when it belongs to a series; none without an id.
std::optional<OpenMeeting> meetingToOpen(const ScheduleItem& item);

struct AttendanceMenuRequest {
    AttendanceTarget target;
    bool ended = false;
    bool operator==(const AttendanceMenuRequest&) const = default;
};
// Whether a double tap on the item opens anything (what timelineGesture answers is not NoGesture).
bool timelineBlockOpens(const ScheduleItem& item);
// A secondary click on a meeting with an id and an attendance target opens its attendance menu.
std::optional<AttendanceMenuRequest> attendanceMenuFor(const ScheduleItem& item, const QDateTime& now);

// The busy ranges the "Log project time" dialog is given: every item's.
std::vector<BusyRange> busyRangesOf(const std::vector<ScheduleItem>& items);

// ---- Inputs from QML ----

// A schedule item list as the screen hands it over: std::vector<ScheduleItem>, or a list of items.
std::vector<ScheduleItem> scheduleItemsFromVariant(const QVariant& value);
// The running session, or none (null, undefined or anything else).
std::optional<TimerSession> timerSessionFromVariant(const QVariant& value);
// BusinessHours, or a map with "start" and "end"; 8–17 otherwise.
BusinessHours businessHoursFromVariant(const QVariant& value);
// An attendance target as QML passes it on: meetingId, occurrenceStart, isOccurrence, intent ("" for
// none).
QVariantMap attendanceTargetMap(const AttendanceTarget& target);

// The blocks for the view. A tick that only moves the running block updates that row in place, and
// blocks that come or go are inserted or removed, so the delegates of the other blocks are kept.
class TimelineBlockList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The blocks come from the timeline's model")
public:
    enum Role { BlockRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(QList<QVariantMap> blocks);
    // One block's view changed in place.
    void replace(int row, QVariantMap block);
    const QList<QVariantMap>& blocks() const { return blocks_; }

private:
    // Removes the rows that went, moves the ones that stay into their new order and inserts the new
    // ones, so the delegates of the blocks that stay are kept; false (nothing changed) when no block stays
    // or an identity repeats.
    bool moveRows(const QStringList& before, const QStringList& after, const QList<QVariantMap>& blocks);

    QList<QVariantMap> blocks_;
};

class TodayTimelineModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The timed items (not all-day), already filtered.
    Q_PROPERTY(QVariant items READ items WRITE setItems NOTIFY inputsChanged)
    Q_PROPERTY(QVariant allDayItems READ allDayItems WRITE setAllDayItems NOTIFY inputsChanged)
    // The running TimerSession, or null.
    Q_PROPERTY(QVariant timerState READ timerState WRITE setTimerState NOTIFY inputsChanged)
    Q_PROPERTY(QVariant businessHours READ businessHoursValue WRITE setBusinessHours NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime today READ today WRITE setToday NOTIFY inputsChanged)
    // The grid's width less the label column.
    Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY inputsChanged)
    // Where a failed attendance change says so; none shows nothing.

    Q_PROPERTY(QStringList labels READ labels NOTIFY layoutChanged)
    Q_PROPERTY(int startHour READ startHour NOTIFY layoutChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY layoutChanged)
    // The now line moves with the minute on its own.
    Q_PROPERTY(bool nowVisible READ nowVisible NOTIFY nowChanged)
    Q_PROPERTY(double nowTop READ nowTop NOTIFY nowChanged)
    Q_PROPERTY(QVariantList allDayChips READ allDayChips NOTIFY layoutChanged)
    // The grid's span, { top, bottom } in pixels, whose blocks the list holds: a day of hundreds of
    // blocks makes items only for those near what the view shows. Empty (the default) lists them all.
    Q_PROPERTY(QVariantMap listedSpan READ listedSpan WRITE setListedSpan NOTIFY listedSpanChanged)
    Q_PROPERTY(orvel::TimelineBlockList* blocks READ blockList CONSTANT)
    // Whether the day has any block, listed or not.
    Q_PROPERTY(bool hasBlocks READ hasBlocks NOTIFY hasBlocksChanged)
public:
    explicit TodayTimelineModel(QObject* parent = nullptr);

    QVariant items() const { return QVariant::fromValue(items_); }
    void setItems(const QVariant& value);
    void setItems(std::vector<ScheduleItem> items);
    QVariant allDayItems() const { return QVariant::fromValue(allDay_); }
    void setAllDayItems(const QVariant& value);
    void setAllDayItems(std::vector<ScheduleItem> items);
    QVariant timerState() const;
    void setTimerState(const QVariant& value);
    void setTimer(std::optional<TimerSession> timer);
    QVariant businessHoursValue() const { return QVariant::fromValue(hours_); }
    void setBusinessHours(const QVariant& value);
    QDateTime today() const { return today_.startOfDay(); }
    void setToday(const QDateTime& day);
    double contentWidth() const { return contentWidth_; }
    void setContentWidth(double width);

    QStringList labels() const { return layout_.labels; }
    int startHour() const { return layout_.hours.start; }
    double gridHeight() const { return layout_.gridHeight; }
    bool nowVisible() const { return layout_.nowTop.has_value(); }
    double nowTop() const { return layout_.nowTop.value_or(0); }
    QVariantList allDayChips() const { return allDayChips_; }
    TimelineBlockList* blockList() { return &blocks_; }
    bool hasBlocks() const { return !shown_.empty(); }
    QVariantMap listedSpan() const;
    void setListedSpan(const QVariantMap& span);
    const std::vector<ScheduleItem>& layoutItems() const { return layoutItems_; }

    // QML sets the inputs one by one as the view is built: the blocks are laid out once, when it is done.
    void classBegin() override;
    void componentComplete() override;

    // A double tap on block `row`.
    Q_INVOKABLE void activate(int row);
    // A secondary click on block `row` at `position` (window coordinates).
    Q_INVOKABLE void openMenu(int row, const QPointF& position);
    // A slot picked on the free grid.
    Q_INVOKABLE void logTime(const QDateTime& start, const QDateTime& end);
    // A double tap on all-day chip `index`.
    Q_INVOKABLE void activateAllDay(int index);

signals:
    void inputsChanged();
    void layoutChanged();
    void nowChanged();
    void hasBlocksChanged();
    void listedSpanChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();
    // A new minute moves the now line and ends the blocks it passes; nothing else is laid out again.
    void minuteTick();
    // A tick within the minute the running block already reaches: its end moves for the gestures only.
    bool tickWithinMinute(const std::optional<TimerSession>& timer);
    void run(const TimelineGesture& gesture);
    // Hands the blocks of the window to the list.
    void listBlocks();
    bool listed(const TimelineBlock& block) const;

    std::vector<ScheduleItem> items_;
    std::vector<ScheduleItem> allDay_;
    std::optional<TimerSession> timer_;
    BusinessHours hours_;
    QDate today_;
    double contentWidth_ = 0;

    // Running entries extended; gestures and busy ranges read their true times.
    std::vector<ScheduleItem> layoutItems_;
    TimelineLayout layout_;
    // What each shown block's view was made from, so a block whose inputs stay keeps its view.
    struct ShownBlock {
        ScheduleItem item;
        TimelineBlock block;
        bool running = false;
        bool ended = false;
        QVariantMap view;
    };
    std::vector<ShownBlock> shown_;
    // Which of shown_ the list holds, in order.
    std::vector<size_t> listed_;
    std::optional<std::pair<double, double>> listedSpan_;
    // Laid out at least once.
    bool layoutShown_ = false;
    QVariantList allDayChips_;
    TimelineBlockList blocks_;
    bool building_ = false;
};

} // namespace orvel
