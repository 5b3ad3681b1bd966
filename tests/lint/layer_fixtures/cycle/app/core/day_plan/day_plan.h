#pragma once
#include "app/core/state/provider.h"
