// A minimal App library: counts how often its entry runs and answers one channel.
#include "engine/engine_api.h"

namespace {
int entryCalls = 0;
}

extern "C" Q_DECL_EXPORT void orvel_app_entry_v1(orvel::engine::EngineApi*) {
    ++entryCalls;
}
extern "C" Q_DECL_EXPORT int fake_app_entry_calls() {
    return entryCalls;
}
