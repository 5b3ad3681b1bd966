#pragma once

#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/day_marker.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/state/view_model.h"
#include "app/core/timer/time_dialogs.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The week calendar of the Tasks tab: one Sunday-to-Saturday week with its header of days, all-day
// events, the tasks of each day and an hour grid of meetings and tracked work.

namespace orvel {

inline constexpr double weekHourHeight = 120;
inline constexpr double weekGutterWidth = 56;

// "Mar 1 – 7, 2026", or "Mar 29 – Apr 4, 2026" across a month.
QString weekRangeLabel(const QDateTime& weekStart);

// The day of the week starting at `newWeekStart` with the weekday of `selected`.
QDateTime sameWeekdayIn(const QDateTime& newWeekStart, const QDateTime& selected);

// Where a block of the hour grid sits in a day column `columnWidth` wide.
struct WeekBlockGeometry {
    double top = 0;
    double height = 0;
    double left = 0;
    double width = 0;
    bool operator==(const WeekBlockGeometry&) const = default;
};

// Blocks drawn side by side where they overlap; a block is at least 22 high unless the next block in its
// lane leaves less room, and never below 0. One that ends on a later day runs to the grid's bottom.
std::vector<WeekBlockGeometry> weekBlockGeometry(const std::vector<CalEvent>& blocks, int firstHour,
                                                 double columnWidth);

// The stretches of `day` already taken, for the time dialogs: meetings then tracked work, timed, starting
// that day, without `excludedId`.
std::vector<BusyRange> dayBusyRanges(const std::vector<CalEvent>& meetings,
                                     const std::vector<CalEvent>& tracked, const QDateTime& day,
                                     const std::optional<QString>& excludedId = {});

// The now line's offset from the grid's top: only in a week holding today and within the drawn hours.
std::optional<double> weekNowLineY(const std::vector<QDateTime>& days, const QDateTime& now, int firstHour,
                                   int lastHour);

class WeekViewModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime weekStart READ weekStart NOTIFY weekChanged)
    Q_PROPERTY(QDateTime selected READ selected NOTIFY weekChanged)
    Q_PROPERTY(QDateTime today READ today NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY weekChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY weekChanged)
    Q_PROPERTY(int firstHour READ firstHour NOTIFY contentChanged)
    Q_PROPERTY(int lastHour READ lastHour NOTIFY contentChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY contentChanged)
    // One "9 am" per drawn hour but the last.
    Q_PROPERTY(QStringList hourLabels READ hourLabels NOTIFY contentChanged)
    // The seven days, Sunday first, each with its header, all-day events, tasks and blocks.
    Q_PROPERTY(QVariantList days READ days NOTIFY contentChanged)
    Q_PROPERTY(bool hasAllDay READ hasAllDay NOTIFY contentChanged)
    Q_PROPERTY(bool showEmptyNotice READ showEmptyNotice NOTIFY contentChanged)
    Q_PROPERTY(bool nowLineVisible READ nowLineVisible NOTIFY contentChanged)
    Q_PROPERTY(double nowLineY READ nowLineY NOTIFY contentChanged)
    // The width of one day column, which places the blocks.
    Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY contentChanged)
    // Where failed writes and warnings say why.
public:
    explicit WeekViewModel(QObject* parent = nullptr);
    ~WeekViewModel() override;

    // Binds on the next turn: the week's first content would otherwise replace delegates while the
    // layouts around them are still completing.
    void componentComplete() override;

    QDateTime weekStart() const { return weekStart_; }
    QDateTime selected() const { return selected_; }
    QDateTime today() const { return today_; }
    QString title() const;
    QString subtitle() const;
    int firstHour() const { return firstHour_; }
    int lastHour() const { return lastHour_; }
    double gridHeight() const { return (lastHour_ - firstHour_) * weekHourHeight; }
    QStringList hourLabels() const;
    QVariantList days() const { return days_; }
    bool hasAllDay() const { return hasAllDay_; }
    bool showEmptyNotice() const;
    bool nowLineVisible() const { return nowLine_.has_value(); }
    double nowLineY() const { return nowLine_.value_or(0); }
    double columnWidth() const { return columnWidth_; }
    void setColumnWidth(double width);

    std::vector<QDateTime> dayDates() const;
    const std::vector<CalEvent>& meetings() const { return meetings_; }
    const std::vector<CalEvent>& tracked() const { return tracked_; }
    // A day's blocks in drawing order: its meetings, then its tracked work.
    std::vector<CalEvent> blocksOn(const QDateTime& day) const;

    Q_INVOKABLE void previousWeek();
    Q_INVOKABLE void nextWeek();
    Q_INVOKABLE void goToday();
    Q_INVOKABLE void selectDay(int dayIndex);
    Q_INVOKABLE void openWeeklyReport();
    Q_INVOKABLE void planWeek();

    // Gestures; `position` is in screen coordinates.
    Q_INVOKABLE void headerDoubleClicked(int dayIndex);
    Q_INVOKABLE void headerSecondaryClicked(int dayIndex, const QPointF& position);
    Q_INVOKABLE void taskDropped(int dayIndex, const QVariant& payload);
    Q_INVOKABLE void taskDoubleClicked(const QString& taskId);
    Q_INVOKABLE void slotSelected(int dayIndex, const QDateTime& start, const QDateTime& end);
    Q_INVOKABLE void blockDoubleClicked(int dayIndex, int blockIndex);
    Q_INVOKABLE void blockSecondaryClicked(int dayIndex, int blockIndex, const QPointF& position);

signals:
    void weekChanged();
    void contentChanged();
    // The working-location menu was asked for on a day, with its markers.
    void workingLocationMenuRequested(const QDateTime& day, const QPointF& position,
                                      const QList<orvel::DayMarker>& markers);

protected:
    void bind(ProviderContainer& container) override;

private:
    void showWeek(const QDateTime& weekStart, const QDateTime& selected);
    void watchWeek();
    void rebuild();
    std::optional<CalEvent> blockAt(int dayIndex, int blockIndex) const;
    void say(const QString& text);
    static QCoro::Task<void> dropTask(ProviderContainer& container, QPointer<WeekViewModel> self,
                                      QString taskId, QDateTime day, std::optional<DayCapacity> capacity);

    QDateTime weekStart_;
    QDateTime selected_;
    QDateTime today_;
    bool hasToday_ = false;
    std::pair<int, int> businessHours_{8, 17};
    ScheduleFilters filters_;
    std::vector<CalEvent> allMeetings_;
    std::vector<CalEvent> allTracked_;
    QMap<QDateTime, std::vector<ScheduledTask>> allTasks_;
    QMap<QDateTime, WorkSession> sessions_;
    QMap<QDateTime, DayCapacity> capacities_;

    // Derived on every rebuild.
    std::vector<CalEvent> meetings_;
    std::vector<CalEvent> tracked_;
    QMap<QDateTime, std::vector<ScheduledTask>> tasks_;
    int firstHour_ = 8;
    int lastHour_ = 18;
    QVariantList days_;
    bool hasAllDay_ = false;
    std::optional<double> nowLine_;
    double columnWidth_ = 0;
    std::vector<Subscription> weekSubscriptions_;
    bool rebuilding_ = false;
    bool relayoutQueued_ = false;
};

} // namespace orvel
