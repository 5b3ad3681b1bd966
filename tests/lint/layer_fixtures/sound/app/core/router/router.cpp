#include "app/core/state/provider.h"

// A route names its screen's module ("Orvel.Tasks") only above core.
static const char* module = "Orvel.Router";
static const char* site = "https://example.org/Orvel.Tasks";
