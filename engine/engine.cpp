#include "engine.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

namespace orvel::engine {

const char* lifecycleStateName(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::Resumed:
        return "resumed";
    case AppLifecycleState::Inactive:
        return "inactive";
    case AppLifecycleState::Hidden:
        return "hidden";
    case AppLifecycleState::Paused:
        return "paused";
    case AppLifecycleState::Detached:
        return "detached";
    }
    return "unknown";
}

Engine::Engine(QQuickWindow* mainWindow, QObject* parent) : QObject(parent), mainWindow_(mainWindow) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &Engine::updateLifecycle);
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        quitting_ = true;
        setLifecycle(AppLifecycleState::Detached);
    });
    if (mainWindow_) {
        connect(mainWindow_, &QWindow::visibilityChanged, this, &Engine::updateLifecycle);
        connect(mainWindow_, &QObject::destroyed, this,
                [this] { setLifecycle(AppLifecycleState::Detached); });
    }
    updateLifecycle();
}

Engine::~Engine() {
    qDeleteAll(extraViews_);
}

BinaryMessenger& Engine::hostMessenger() {
    return messengers_.first();
}
BinaryMessenger& Engine::messenger() {
    return messengers_.second();
}

bool Engine::startApp(const QString& libraryPath, QString* error) {
    if (appStarted_) {
        if (error) *error = QStringLiteral("The App library has already been started");
        return false;
    }
    // Never unloaded: the library's code runs until the process ends.
    QLibrary library(libraryPath);
    if (!library.load()) {
        if (error) *error = library.errorString();
        return false;
    }
    auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(appEntrySymbol));
    if (!entry) {
        if (error)
            *error =
                QStringLiteral("%1 has no entry function %2").arg(libraryPath, QLatin1String(appEntrySymbol));
        return false;
    }
    return startApp(entry);
}

bool Engine::startApp(AppEntryFunction entry) {
    if (appStarted_ || !entry) return false;
    appStarted_ = true;
    entry(this);
    return true;
}

void Engine::setMultiViewEnabled(bool enabled) {
    multiViewEnabled_ = enabled;
}

std::optional<EngineView> Engine::createView() {
    if (!multiViewEnabled_) return std::nullopt;
    auto* window = new QQuickWindow();
    // See-through where the library draws nothing: the window needs an alpha channel for that.
    QSurfaceFormat format = window->format();
    format.setAlphaBufferSize(8);
    window->setFormat(format);
    window->setColor(Qt::transparent);
    const ViewId id = nextViewId_++;
    extraViews_.insert(id, window);
    Q_EMIT viewsChanged();
    for (const auto& listener : QMap(viewsListeners_))
        listener();
    return EngineView{id, window};
}

bool Engine::removeView(ViewId id) {
    QQuickWindow* window = extraViews_.take(id);
    if (!window) return false;
    Q_EMIT viewsChanged();
    for (const auto& listener : QMap(viewsListeners_))
        listener();
    // The library drops its content in the listeners above; the window goes after.
    window->deleteLater();
    return true;
}

QList<EngineView> Engine::views() const {
    QList<EngineView> all;
    if (mainWindow_) all.append({implicitViewId_, mainWindow_});
    for (auto it = extraViews_.cbegin(); it != extraViews_.cend(); ++it)
        all.append({it.key(), it.value()});
    return all;
}

EngineApi::ListenerId Engine::addViewsListener(std::function<void()> onViewsChanged) {
    const ListenerId id = nextListenerId_++;
    viewsListeners_.insert(id, std::move(onViewsChanged));
    return id;
}

EngineApi::ListenerId Engine::addLifecycleListener(std::function<void(AppLifecycleState)> onChange) {
    const ListenerId id = nextListenerId_++;
    lifecycleListeners_.insert(id, std::move(onChange));
    return id;
}

void Engine::removeListener(ListenerId id) {
    viewsListeners_.remove(id);
    lifecycleListeners_.remove(id);
}

void Engine::updateLifecycle() {
    if (quitting_) return;
    if (mainWindow_) {
        const auto visibility = mainWindow_->visibility();
        if (visibility == QWindow::Hidden || visibility == QWindow::Minimized) {
            setLifecycle(AppLifecycleState::Hidden);
            return;
        }
    }
    switch (qGuiApp->applicationState()) {
    case Qt::ApplicationActive:
        setLifecycle(AppLifecycleState::Resumed);
        break;
    case Qt::ApplicationInactive:
        setLifecycle(AppLifecycleState::Inactive);
        break;
    case Qt::ApplicationHidden:
        setLifecycle(AppLifecycleState::Hidden);
        break;
    case Qt::ApplicationSuspended:
        setLifecycle(AppLifecycleState::Paused);
        break;
    }
}

void Engine::setLifecycle(AppLifecycleState state) {
    if (state == lifecycle_) return;
    lifecycle_ = state;
    Q_EMIT lifecycleStateChanged(state);
    for (const auto& listener : QMap(lifecycleListeners_))
        listener(state);
}

} // namespace orvel::engine
