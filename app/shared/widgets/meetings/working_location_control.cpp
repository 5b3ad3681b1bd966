#include "app/shared/widgets/meetings/working_location_control.h"

#include "app/core/async/detached.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/today/today_providers.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/working_location_menu.h"

namespace orvel {

QString workingLocationTooltip(const std::optional<WorkingLocation>& location) {
    if (!location) return QStringLiteral("Set working location");
    return QStringLiteral("Working location: ") + workingLocationLabel(*location) +
           QStringLiteral(" · tap to change");
}

QString WorkingLocationControlModel::glyph() const {
    return workingLocationGlyph(location_);
}

QColor WorkingLocationControlModel::color() const {
    return QColor::fromRgb(location_ ? 0x9AA8B4 : 0xC2CDD6);
}

void WorkingLocationControlModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& day) { day_ = day; });
    watch(todayWorkingLocationProvider, [this](const TodayWorkingLocation& today) {
        meetingId_ = today.meetingId;
        if (today.location == location_) return;
        location_ = today.location;
        emit locationChanged();
    });
}

void WorkingLocationControlModel::openMenu(const QPointF& screenPosition) {
    if (!isAttached() || !day_.isValid()) return;
    runDetached(showWorkingLocationMenu(workingLocationMenuContext(container(), messenger(), this), location_,
                                        localDate(day_), screenPosition, meetingId_),
                QStringLiteral("The working-location menu"));
}

} // namespace orvel
