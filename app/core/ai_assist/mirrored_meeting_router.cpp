#include "app/core/ai_assist/mirrored_meeting_router.h"

namespace orvel {

QCoro::Task<void> MirroredMeetingRouter::routeNewlyMirrored() {
    co_return;
}

} // namespace orvel
