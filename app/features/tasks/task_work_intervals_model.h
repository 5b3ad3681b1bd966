#pragma once

#include "app/core/database/tables/time_entries.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// The seconds an interval counts for: its stored duration, else start to end; none while it runs.
std::optional<qint64> trackedSecondsOf(const TimeEntry& entry);
// What the header sums: finished intervals only, negative ones skipped.
qint64 totalTrackedSeconds(const std::vector<TimeEntry>& entries);

// One interval as its row reads.
struct WorkIntervalRow {
    QString id;
    bool running = false;
    QString timeText;     // "9:00 AM – 10:30 AM", or the start alone while running
    QString dayText;      // "Tue, Mar 10"
    QString durationText; // empty while running
    bool editing = false;
    bool operator==(const WorkIntervalRow&) const = default;
};

WorkIntervalRow workIntervalRow(const TimeEntry& entry);

class WorkIntervalListModel : public RowListModel<WorkIntervalRow, QList<WorkIntervalRow>> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RunningRole,
        TimeTextRole,
        DayTextRole,
        DurationTextRole,
        EditingRole
    };
    explicit WorkIntervalListModel(QObject* parent = nullptr);
};

// The editor's "Work intervals": the task's tracked time, live, with one interval at a time added or
// edited in place and deletions confirmed first. Every change is written at once.
class TaskWorkIntervalsModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once, before the model is attached.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    // The project chosen in the editor, saved or not; a new interval is filed under it.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(orvel::WorkIntervalListModel* intervals READ intervals CONSTANT)
    // The header's total; empty at zero.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    Q_PROPERTY(QString editingId READ editingId NOTIFY changed)
    // The interval being added or edited: days as "yyyy-MM-dd" and times as "HH:mm" for the pickers,
    // and as they read ("Tue, Mar 10", "9:05 AM").
    Q_PROPERTY(QString startDay READ startDay NOTIFY changed)
    Q_PROPERTY(QString startTime READ startTime NOTIFY changed)
    Q_PROPERTY(QString startDayText READ startDayText NOTIFY changed)
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY changed)
    Q_PROPERTY(QString stopDay READ stopDay NOTIFY changed)
    Q_PROPERTY(QString stopTime READ stopTime NOTIFY changed)
    Q_PROPERTY(QString stopDayText READ stopDayText NOTIFY changed)
    Q_PROPERTY(QString stopTimeText READ stopTimeText NOTIFY changed)
    // Under the fields: why the times cannot be saved, or why the last save failed.
    Q_PROPERTY(QString draftError READ draftError NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
public:
    explicit TaskWorkIntervalsModel(QObject* parent = nullptr);

    QString taskId() const { return taskId_; }
    void setTaskId(const QString& id);
    QString projectId() const { return projectId_; }
    void setProjectId(const QString& id);
    bool loaded() const { return loaded_; }
    WorkIntervalListModel* intervals() const { return list_; }
    QString totalText() const;
    bool showEmpty() const { return loaded_ && entries_.empty() && !adding_; }
    bool adding() const { return adding_; }
    QString editingId() const { return editingId_; }
    QString startDay() const;
    QString startTime() const;
    QString startDayText() const;
    QString startTimeText() const;
    QString stopDay() const;
    QString stopTime() const;
    QString stopDayText() const;
    QString stopTimeText() const;
    QString draftError() const;
    bool saving() const { return saving_; }
    // A failed save may be tried again; times in the wrong order may not.
    bool canSave() const;
    const QDateTime& draftStart() const { return start_; }
    const QDateTime& draftStop() const { return stop_; }

    // "Add": the half hour up to the current minute, today.
    Q_INVOKABLE void startAdding();
    // "Edit interval": finished intervals only.
    Q_INVOKABLE void startEditing(const QString& id);
    Q_INVOKABLE void cancelDraft();
    // A day from the date picker keeps the field's time; a time ("HH:mm") keeps its day.
    Q_INVOKABLE void pickStartDay(const QString& day);
    Q_INVOKABLE void pickStartTime(const QString& time);
    Q_INVOKABLE void pickStopDay(const QString& day);
    Q_INVOKABLE void pickStopTime(const QString& time);
    // Ignored while saving or while the times are not valid.
    Q_INVOKABLE void saveDraft();
    // The confirmation for deleting the interval: {"title", "text"}.
    Q_INVOKABLE QVariantMap deleteQuestion(const QString& id) const;
    // The answer "Delete": removes the row, and stops the timer if it runs this interval.
    Q_INVOKABLE void deleteInterval(const QString& id);

    // A write is running (tests wait on it).
    bool isBusy() const { return saving_ || deleting_ > 0; }

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    bool draftOpen() const { return adding_ || !editingId_.isEmpty(); }
    const TimeEntry* entryById(const QString& id) const;
    void openDraft(const QDateTime& start, const QDateTime& stop);
    void refreshRows();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runDelete(QString id);

    QString taskId_;
    QString projectId_;
    bool loaded_ = false;
    std::vector<TimeEntry> entries_;
    bool adding_ = false;
    QString editingId_;
    QDateTime start_;
    QDateTime stop_;
    QString saveFailure_;
    bool saving_ = false;
    int deleting_ = 0;
    WorkIntervalListModel* list_;
};

} // namespace orvel
