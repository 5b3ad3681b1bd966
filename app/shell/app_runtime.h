#pragma once

#include "app/core/async/subscription.h"
#include "app/shell/app_main.h"
#include "engine/engine_api.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace orvel {

class OrvelAppModel;
class OrvelViews;

// Everything the library keeps for the run: the QML engine shared by every view, the provider container,
// the root app and the view root. It runs the entry function and, when the application quits, takes it all
// down again: the views and the root app's services, then (once the work they left running has ended, or
// after a time limit) the container (the database closes, timers and servers stop), then the QML engine.
class AppRuntime : public QObject, private AppStartupHost {
    Q_OBJECT
public:
    struct Options {
        // Resolves the app-data directory; the platform's folders when not set.
        std::function<QCoro::Task<QString>()> resolveAppDataDirectory;
        // Providers the container replaces (tests: stand-ins for the keychain, say).
        std::vector<Override> overrides;
        // What the start-up error's Quit does; quits the application when not set.
        std::function<void()> quit;
    };

    // Called once by the library's entry function; the runtime lives until the application quits.
    static void start(engine::EngineApi& engine);
    static AppRuntime* instance();

    explicit AppRuntime(engine::EngineApi& engine, Options options = {});
    ~AppRuntime() override;

    // Runs the start-up steps; completes once the app (or the start-up error) shows, or once shutdown
    // stopped it.
    QCoro::Task<void> run();
    // Takes everything down; safe to call twice. A start-up still running is stopped first, and waited for
    // until the step it is in has finished, so none of its work outlives the runtime.
    void shutdown();
    bool starting() const { return starting_; }

    engine::EngineApi& engine() const { return engine_; }
    QQmlEngine* qmlEngine() const { return qmlEngine_.get(); }
    // Null until start-up has built it, and when start-up failed.
    ProviderContainer* container() const { return container_.get(); }
    OrvelViews* views() const { return views_.get(); }
    OrvelAppModel* appModel() const;
    // The start-up error shown in the main view, if any.
    QQuickItem* errorView() const;

private:
    void bindUiToolkit() override;
    QCoro::Task<QString> initAppDataDirectory() override;
    engine::BinaryMessenger& messenger() override;
    void showStartupError(const QString& message) override;
    void runApp(ProviderContainer& container) override;
    bool startupStopped() const override { return stopping_; }
    void stopStartup();

    engine::EngineApi& engine_;
    Options options_;
    std::unique_ptr<QQmlEngine> qmlEngine_;
    std::unique_ptr<ProviderContainer> container_;
    QPointer<OrvelAppModel> appModel_;
    std::unique_ptr<OrvelViews> views_;
    QPointer<QQuickItem> errorView_;
    engine::EngineApi::ListenerId lifecycleListener_ = 0;
    // What the "after-first-frame" services returned, kept while the app runs.
    std::vector<Subscription> afterFirstFrame_;
    bool starting_ = false;
    bool stopping_ = false;
    // Called as run() ends, for the shutdown that waits for it.
    std::function<void()> onStartupEnded_;
};

} // namespace orvel
