#pragma once

#include "binary_messenger.h"

#include <QList>
#include <functional>

class QQuickWindow;

namespace orvel::engine {

enum class AppLifecycleState { Resumed, Inactive, Hidden, Paused, Detached };
const char* lifecycleStateName(AppLifecycleState state);

using ViewId = qint64;

// A native view the library renders into: the main window, or a further view such as the capture panel.
struct EngineView {
    ViewId id = 0;
    QQuickWindow* window = nullptr;
    bool operator==(const EngineView&) const = default;
};

// What the App library sees of the engine. Only virtual calls cross between the two deliverables,
// so the library always reaches the host's one engine and never a copy of its own.
class EngineApi {
public:
    using ListenerId = int;

    virtual ~EngineApi() = default;

    // The library's end of the method channels.
    virtual BinaryMessenger& messenger() = 0;

    // The main view; it exists for the whole run.
    virtual ViewId implicitViewId() const = 0;
    // Every current view in creation order, the main view first.
    virtual QList<EngineView> views() const = 0;
    virtual bool multiViewEnabled() const = 0;
    virtual ListenerId addViewsListener(std::function<void()> onViewsChanged) = 0;

    virtual AppLifecycleState lifecycleState() const = 0;
    virtual ListenerId addLifecycleListener(std::function<void(AppLifecycleState)> onChange) = 0;

    virtual void removeListener(ListenerId id) = 0;
};

// The entry function App exports; the host calls it exactly once per process.
using AppEntryFunction = void (*)(EngineApi* engine);
inline constexpr const char* appEntrySymbol = "orvel_app_entry_v1";

} // namespace orvel::engine
