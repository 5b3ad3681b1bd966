#include "app/shared/widgets/tasks/today_capacity_bar.h"

#include "app/core/schedule/schedule_providers.h"

namespace orvel {

void TodayCapacityModel::bind(ProviderContainer&) {
    watch(todayCapacityProvider, [this](const DayCapacity& capacity) {
        if (capacity_ == capacity) return;
        capacity_ = capacity;
        emit capacityChanged();
    });
}

} // namespace orvel
