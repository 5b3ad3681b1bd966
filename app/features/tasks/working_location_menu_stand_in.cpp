#include "app/features/tasks/working_location_menu_stand_in.h"

namespace orvel {

QCoro::Task<void> showWorkingLocationMenuForDay(std::shared_ptr<RootNavigator>, QDateTime, QPointF,
                                                std::vector<DayMarker>) {
    co_return;
}

} // namespace orvel
