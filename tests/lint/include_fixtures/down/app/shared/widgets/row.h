#include "app/core/theme/theme.h"
