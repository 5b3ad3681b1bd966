#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Records the front application once a minute, according to the activity setting; creating it starts it.
// Until activity sampling is built it samples nothing.
class ActivitySampler {
public:
    virtual ~ActivitySampler() = default;
};

inline const Provider<std::shared_ptr<ActivitySampler>> activitySamplerProvider{
    "activitySamplerProvider", [](Ref&) { return std::make_shared<ActivitySampler>(); }};

} // namespace orvel
