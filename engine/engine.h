#pragma once

#include "binary_messenger.h"
#include "engine_api.h"

#include <QLibrary>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QQuickWindow;

namespace orvel::engine {

// The host's engine: owns the two ends of the messenger, the list of views and the loaded App library.
class Engine : public QObject, public EngineApi {
    Q_OBJECT
public:
    // mainWindow stays the host's; the engine only renders into it.
    explicit Engine(QQuickWindow* mainWindow, QObject* parent = nullptr);
    ~Engine() override;

    // The host's end of the method channels.
    BinaryMessenger& hostMessenger();

    // Loads the App library from path and runs its entry function. The entry runs at most once per
    // engine: later calls change nothing and answer false. On failure, error holds why.
    bool startApp(const QString& libraryPath, QString* error = nullptr);
    // The same with an entry function already at hand (tests, static builds).
    bool startApp(AppEntryFunction entry);

    void setMultiViewEnabled(bool enabled);
    // A further view, hidden until the host shows it; none when multi-view rendering is off.
    std::optional<EngineView> createView();
    bool removeView(ViewId id);

    // EngineApi
    BinaryMessenger& messenger() override;
    ViewId implicitViewId() const override { return implicitViewId_; }
    QList<EngineView> views() const override;
    bool multiViewEnabled() const override { return multiViewEnabled_; }
    ListenerId addViewsListener(std::function<void()> onViewsChanged) override;
    AppLifecycleState lifecycleState() const override { return lifecycle_; }
    ListenerId addLifecycleListener(std::function<void(AppLifecycleState)> onChange) override;
    void removeListener(ListenerId id) override;

Q_SIGNALS:
    void viewsChanged();
    void lifecycleStateChanged(orvel::engine::AppLifecycleState state);

private:
    void updateLifecycle();
    void setLifecycle(AppLifecycleState state);

    MessengerPair messengers_;
    QPointer<QQuickWindow> mainWindow_;
    ViewId implicitViewId_ = 0;
    ViewId nextViewId_ = 1;
    QMap<ViewId, QQuickWindow*> extraViews_;
    bool multiViewEnabled_ = false;
    bool appStarted_ = false;
    AppLifecycleState lifecycle_ = AppLifecycleState::Resumed;
    bool quitting_ = false;
    ListenerId nextListenerId_ = 1;
    QMap<ListenerId, std::function<void()>> viewsListeners_;
    QMap<ListenerId, std::function<void(AppLifecycleState)>> lifecycleListeners_;
};

} // namespace orvel::engine
