#include "app/shared/widgets/meetings/working_location_menu.h"

namespace orvel {

void showWorkingLocationMenuForDay(std::shared_ptr<RootNavigator>, const QDateTime&, const QPointF&,
                                   const std::vector<DayMarker>&) {}

} // namespace orvel
