#include "app/core/ai_assist/ai_assist_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcAiAssist, "orvel.ai_assist")

} // namespace orvel
