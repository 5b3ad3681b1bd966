#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Shows the join-meeting overlay as meetings start. Until the overlay logic is built, starting it does
// nothing.
class JoinOverlayManager {
public:
    virtual ~JoinOverlayManager() = default;
    virtual void start() {}
};

inline const Provider<std::shared_ptr<JoinOverlayManager>> joinOverlayManagerProvider{
    "joinOverlayManagerProvider", [](Ref&) { return std::make_shared<JoinOverlayManager>(); }};

} // namespace orvel
