#include "app/core/state/async_value.h"

namespace orvel {} // namespace orvel
