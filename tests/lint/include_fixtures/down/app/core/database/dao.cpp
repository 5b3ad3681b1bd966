#include "app/core/state/provider.h"
#include "app/core/time/day.h"
