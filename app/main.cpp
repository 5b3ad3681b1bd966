// The entry of the App library: the host loads the library and calls orvel_app_entry_v1 once.
#include "app/shell/app_runtime.h"
#include "engine/engine_api.h"

extern "C" Q_DECL_EXPORT void orvel_app_entry_v1(orvel::engine::EngineApi* engine) {
    orvel::AppRuntime::start(*engine);
}
