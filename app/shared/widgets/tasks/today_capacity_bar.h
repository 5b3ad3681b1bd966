#pragma once

#include "app/core/schedule/day_capacity.h"
#include "app/core/state/view_model.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// Today's capacity for the TodayCapacityBar widget, kept current by todayCapacityProvider.
class TodayCapacityModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant capacity READ capacity NOTIFY capacityChanged)
public:
    using ViewModel::ViewModel;

    QVariant capacity() const { return capacity_ ? QVariant::fromValue(*capacity_) : QVariant(); }

signals:
    void capacityChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<DayCapacity> capacity_;
};

} // namespace orvel
