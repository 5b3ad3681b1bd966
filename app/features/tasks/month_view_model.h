#pragma once

#include "app/core/async/subscription.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/day_marker.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QDateTime>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The month calendar of the Tasks tab: a list of 25 months around an anchor month, each a six-week grid
// of day cells starting on a Sunday, with up to three chips per cell.

namespace orvel {

// The list always holds this many months, the anchor in the middle; every month takes the same height,
// so the anchor's offset is known without laying anything out.
inline constexpr int monthListCount = 25;
inline constexpr int monthListAnchorIndex = 12;
inline constexpr double monthExtent = 620;
inline constexpr double monthAnchorOffset = monthListAnchorIndex * monthExtent;
inline constexpr int monthCellChipLimit = 3;

// The 42 days a month's grid shows, from the Sunday that starts the week of its first day.
std::vector<QDateTime> monthGridDays(const QDateTime& month);
DateRange monthGridRange(const QDateTime& month);

// "March 2026".
QString monthTitle(const QDateTime& month);

// What a cell shows of its items: meetings (all-day first, then timed), then tasks, at most three, and
// how many are left over.
struct MonthCellChips {
    std::vector<CalEvent> events;
    std::vector<ScheduledTask> tasks;
    int more = 0;
    bool operator==(const MonthCellChips&) const = default;
};
MonthCellChips monthCellChips(const std::vector<CalEvent>& events, const std::vector<ScheduledTask>& tasks);

// One day of a month's grid, with what it shows.
struct MonthCell {
    QDateTime day;
    bool inMonth = false;
    bool isToday = false;
    bool isSelected = false;
    bool isWeekend = false;
    bool hasTopLine = false;
    bool hasLeftLine = false;
    std::vector<CalEvent> events; // all-day, then timed
    std::vector<DayMarker> markers;
    std::vector<ScheduledTask> tasks;
    std::optional<WorkSession> session;
    // The bar's capacity: plannable days, and weekend days only with something planned.
    std::optional<DayCapacity> capacity;
    // What a drop on the day weighs against: none for a past day or one without capacity data.
    std::optional<DayCapacity> dropCapacity;
    bool sessionEditable = false;
};

// What one month section draws from its range's data. Meetings and tasks are filtered here.
struct MonthSectionData {
    std::vector<CalEvent> events;
    QMap<QDateTime, std::vector<ScheduledTask>> tasksByDay;
    QMap<QDateTime, WorkSession> sessionsByDay;
    QMap<QDateTime, DayCapacity> capacities;
    ScheduleFilters filters;
};
std::vector<MonthCell> monthCells(const QDateTime& month, const QDateTime& today, const QDateTime& selected,
                                  const MonthSectionData& data);
// The filters hide everything of the section: it shows the empty notice.
bool monthSectionFilteredEmpty(const MonthSectionData& data, const QDateTime& today);

// The month view as a whole: which month the list centres on, which day is selected, and the actions that
// leave the grid (drops, editors, the week report).
class MonthViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime anchor READ anchor NOTIFY anchorChanged)
    Q_PROPERTY(QString title READ title NOTIFY anchorChanged)
    Q_PROPERTY(QDateTime selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QDateTime today READ today NOTIFY todayChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(double extent READ extent CONSTANT)
    Q_PROPERTY(double anchorOffset READ anchorOffset CONSTANT)
    // Where the sentences of failed writes and the fit warning go.
    Q_PROPERTY(orvel::SnackBarMessenger* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
public:
    using ViewModel::ViewModel;

    QDateTime anchor() const { return anchor_; }
    QString title() const { return anchor_.isValid() ? monthTitle(anchor_) : QString(); }
    QDateTime selected() const { return selected_; }
    QDateTime today() const { return today_; }
    static int count() { return monthListCount; }
    static double extent() { return monthExtent; }
    static double anchorOffset() { return monthAnchorOffset; }
    SnackBarMessenger* messenger() const { return messenger_; }
    void setMessenger(SnackBarMessenger* messenger);

    // The month of list entry `index` (0 to 24; the anchor is entry 12).
    Q_INVOKABLE QDateTime monthAt(int index) const;
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void goToday();
    Q_INVOKABLE void select(const QDateTime& day);
    // Opens the report of the week that starts on `sunday`, in place of the current page.
    Q_INVOKABLE void openWeekReport(const QDateTime& sunday);
    Q_INVOKABLE void openTask(const QString& taskId);

signals:
    void anchorChanged();
    void selectedChanged();
    void todayChanged();
    void messengerChanged();
    // The list should scroll back to the anchor month, animated.
    void returnHome();

protected:
    void bind(ProviderContainer& container) override;

private:
    void setAnchor(const QDateTime& anchor);

    QDateTime anchor_;
    QDateTime selected_;
    QDateTime today_;
    QPointer<SnackBarMessenger> messenger_;
};

// One month of the list: its 42 cells as maps for the grid, following the data of its own six weeks.
// Each cell map holds day, iso, dayNumber, inMonth, isToday, isSelected, isWeekend, hasTopLine,
// hasLeftLine, markers (dayMarker values), capacity (a dayCapacity or undefined), sessionStart,
// sessionEnd, roundedDurationSeconds, sessionEditable, eventChips, taskChips (at most three in all) and
// more. A chip map has kind ("allDay",
// "timed" or "task"), id, title, color, and for meetings responseStatus, occurrenceStart (for a
// recurring one), hasTarget, targetStart, isOccurrence, intent, ended; for tasks done.
class MonthSectionModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QDateTime selected READ selected WRITE setSelected NOTIFY cellsChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(bool showsEmptyNotice READ showsEmptyNotice NOTIFY cellsChanged)
    Q_PROPERTY(orvel::SnackBarMessenger* messenger MEMBER messenger_ NOTIFY messengerChanged)
public:
    using ViewModel::ViewModel;

    QDateTime month() const { return month_; }
    void setMonth(const QDateTime& month);
    QDateTime selected() const { return selected_; }
    void setSelected(const QDateTime& day);
    QString title() const { return month_.isValid() ? monthTitle(month_) : QString(); }
    QVariantList cells() const { return cellMaps_; }
    const std::vector<MonthCell>& monthCellList() const { return cells_; }
    bool showsEmptyNotice() const { return emptyNotice_; }

    // A task payload dropped on the cell of `day`: scheduled there, then checked against the day's room.
    Q_INVOKABLE void dropTask(const QVariant& payload, const QDateTime& day);
    // A double click on a past day with a session.
    Q_INVOKABLE void editSession(const QDateTime& day);
    // A secondary click (or a marker's tap) on a day.
    Q_INVOKABLE void showWorkingLocationMenu(const QDateTime& day, const QPointF& screenPosition);

signals:
    void monthChanged();
    void cellsChanged();
    void messengerChanged();
    // A drop finished its writes (or failed).
    void dropSettled();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();
    void rebuild();
    const MonthCell* cellOf(const QDateTime& day) const;
    QCoro::Task<void> runDrop(QString taskId, QDateTime day, std::optional<DayCapacity> capacity);

    QDateTime month_;
    QDateTime selected_;
    QDateTime today_;
    MonthSectionData data_;
    std::vector<Subscription> range_;
    std::vector<MonthCell> cells_;
    QVariantList cellMaps_;
    bool emptyNotice_ = false;
    QPointer<SnackBarMessenger> messenger_;
};

} // namespace orvel
