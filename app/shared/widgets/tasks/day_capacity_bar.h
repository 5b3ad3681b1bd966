#pragma once

#include "app/core/database/tables/work_sessions.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// What the DayCapacityBar widget draws for one day's capacity (a dayCapacity value, or nothing for an
// empty track). Today's bar keeps the capacities current: at the start of every minute it invalidates
// currentMinuteProvider, for as long as it is shown.
class DayCapacityBarModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant capacity READ capacityValue WRITE setCapacityValue NOTIFY changed)
    Q_PROPERTY(double fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(bool overfull READ overfull NOTIFY changed)
    Q_PROPERTY(bool ticking READ ticking NOTIFY changed)
public:
    using ViewModel::ViewModel;

    QVariant capacityValue() const;
    void setCapacityValue(const QVariant& value);
    const std::optional<DayCapacity>& capacity() const { return capacity_; }
    void setCapacity(std::optional<DayCapacity> capacity);

    double fill() const;
    QColor color() const;
    QString summary() const;
    QString tooltip() const;
    bool overfull() const { return capacity_ && capacity_->isOverfull(); }
    // The minute ticker is armed (today's bar, bound to a container).
    bool ticking() const { return ticker_.isActive(); }

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    void updateTicker();
    void armTicker();

    std::optional<DayCapacity> capacity_;
    Timer ticker_;
};

// The text of a WorkDayTooltip: when a past day's work started and ended; empty for no tooltip.
class WorkDayTooltipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Dates; undefined or null where there is none.
    Q_PROPERTY(QVariant day MEMBER day_ NOTIFY changed)
    Q_PROPERTY(QVariant currentDay MEMBER currentDay_ NOTIFY changed)
    // The day's work session: its start (none: no session), end and stored rounded duration.
    Q_PROPERTY(QVariant sessionStart MEMBER sessionStart_ NOTIFY changed)
    Q_PROPERTY(QVariant sessionEnd MEMBER sessionEnd_ NOTIFY changed)
    Q_PROPERTY(QVariant roundedDurationSeconds MEMBER roundedDurationSeconds_ NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
public:
    using QObject::QObject;

    void setSession(const std::optional<WorkSession>& session);
    QString text() const;

signals:
    void changed();

private:
    QVariant day_;
    QVariant currentDay_;
    QVariant sessionStart_;
    QVariant sessionEnd_;
    QVariant roundedDurationSeconds_;
};

} // namespace orvel
