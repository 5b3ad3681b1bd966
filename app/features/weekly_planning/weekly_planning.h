#pragma once

// The week's routes live with the router, so the calendars can lead here without depending on this
// feature.
#include "app/core/router/week_routes.h"
