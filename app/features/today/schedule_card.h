#pragma once

#include "app/core/state/view_model.h"
#include "app/core/timer/timer_session.h"
#include "app/core/today/today_values.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The schedule of the narrow Today layout (ScheduleCard.qml): one row per all-day item, then one row
// per cluster of overlapping timed items, its items side by side in lanes.

namespace orvel {

struct ScheduleRow {
    std::vector<int> items; // positions in the card's item list, in member order
    std::vector<int> lanes; // each item's lane
    QString label;
    int laneCount = 1;
    bool isLast = false;

    bool operator==(const ScheduleRow&) const = default;
};

std::vector<ScheduleRow> scheduleRows(const std::vector<ScheduleItem>& items);

// "9:00 – 10:00".
QString scheduleTimeText(const ScheduleItem& item);

class ScheduleCardModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The schedule items as the screen filtered them, timed and all-day.
    Q_PROPERTY(QVariant items READ items WRITE setItems NOTIFY itemsChanged)
    // The running TimerSession, or null.
    Q_PROPERTY(QVariant timerState READ timerState WRITE setTimerState NOTIFY itemsChanged)
    // Each row: label, laneCount, isLast and lanes (a list per lane of event cards).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    using ViewModel::ViewModel;

    QVariant items() const { return QVariant::fromValue(items_); }
    void setItems(const QVariant& value);
    void setItems(std::vector<ScheduleItem> items);
    QVariant timerState() const;
    void setTimerState(const QVariant& value);
    void setTimer(std::optional<TimerSession> timer);
    QVariantList rows() const { return rows_; }

signals:
    void itemsChanged();
    void rowsChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();

    std::vector<ScheduleItem> items_;
    std::optional<TimerSession> timer_;
    QVariantList rows_;
};

} // namespace orvel
