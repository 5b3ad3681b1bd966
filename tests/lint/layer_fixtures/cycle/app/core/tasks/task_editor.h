#pragma once
#include "app/core/day_plan/day_plan.h"
#include "app/core/state/provider.h"
