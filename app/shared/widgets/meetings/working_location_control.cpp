#include "app/shared/widgets/meetings/working_location_control.h"

#include "app/core/theme/icons.h"
#include "app/core/today/today_providers.h"

namespace orvel {

QString workingLocationTooltip(const std::optional<WorkingLocation>& location) {
    if (!location) return QStringLiteral("Set working location");
    return QStringLiteral("Working location: ") + workingLocationLabel(*location) +
           QStringLiteral(" · tap to change");
}

QString workingLocationGlyph(const std::optional<WorkingLocation>& location) {
    if (!location) return Icons::place();
    switch (location->type) {
    case WorkingLocationType::home:
        return Icons::workingFromHome();
    case WorkingLocationType::office:
        return Icons::workingFromOffice();
    case WorkingLocationType::custom:
        return Icons::workingElsewhere();
    }
    return Icons::place();
}

void WorkingLocationControlModel::bind(ProviderContainer&) {
    watch(todayWorkingLocationProvider, [this](const TodayWorkingLocation& today) {
        if (today.location == location_) return;
        location_ = today.location;
        emit locationChanged();
    });
}

} // namespace orvel
