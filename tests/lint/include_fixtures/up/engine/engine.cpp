#include "app/core/state/provider.h"
