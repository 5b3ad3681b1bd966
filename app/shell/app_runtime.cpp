#include "app/shell/app_runtime.h"

#include "app/core/async/detached.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/theme/theme.h"
#include "app/shell/memory_at_rest.h"
#include "app/shell/orvel_app.h"
#include "app/shell/orvel_views.h"
#include "app/shell/shell_log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <utility>

namespace orvel {

namespace {
AppRuntime* runningInstance = nullptr;
// How long a quit waits for the start-up step in progress (a schema upgrade, say) before going on.
constexpr auto startupStopLimit = std::chrono::seconds(60);
// How long a quit waits for work left running in the background (a write, an answer from the host, a
// request with its own time limit) before the database and the channels it uses close.
constexpr auto detachedWorkLimit = std::chrono::seconds(10);
} // namespace

void AppRuntime::start(engine::EngineApi& engine) {
    if (runningInstance) return;
    runningInstance = new AppRuntime(engine);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, runningInstance, [] {
        // Taken down while still whole: a start-up in progress is waited for here.
        runningInstance->shutdown();
        delete std::exchange(runningInstance, nullptr);
    });
    runDetached(runningInstance->run(), QStringLiteral("Start-up"));
}

AppRuntime* AppRuntime::instance() {
    return runningInstance;
}

AppRuntime::AppRuntime(engine::EngineApi& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    if (!options_.resolveAppDataDirectory)
        options_.resolveAppDataDirectory = [] { return orvel::initAppDataDirectory(); };
    if (!options_.quit) options_.quit = [] { QCoreApplication::quit(); };
}

AppRuntime::~AppRuntime() {
    shutdown();
}

OrvelAppModel* AppRuntime::appModel() const {
    return appModel_.data();
}

QQuickItem* AppRuntime::errorView() const {
    return errorView_.data();
}

QCoro::Task<void> AppRuntime::run() {
    starting_ = true;
    std::vector<Override> overrides = std::move(options_.overrides);
    std::unique_ptr<ProviderContainer> container = co_await appMain(*this, std::move(overrides));
    container_ = std::move(container);
    starting_ = false;
    if (const auto ended = std::exchange(onStartupEnded_, {})) ended();
}

void AppRuntime::stopStartup() {
    if (!starting_) return;
    stopping_ = true;
    // Start-up waits on the database's worker and the thread pool, whose answers come through the event
    // loop; quitting has stopped the application's, so this one runs until the step ends. Left waiting, its
    // threads would still be opening the file while the process takes down its static data.
    QEventLoop wait;
    onStartupEnded_ = [&wait] { wait.quit(); };
    QTimer::singleShot(startupStopLimit, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    onStartupEnded_ = {};
    if (starting_)
        qCWarning(lcShell) << "Start-up did not stop in time; the app quits without waiting for it";
}

void AppRuntime::shutdown() {
    stopStartup();
    delete errorView_.data();
    // Views hold QML objects of the engine and view models bound to the container; they go first.
    if (lifecycleListener_ != 0) engine_.removeListener(std::exchange(lifecycleListener_, 0));
    afterFirstFrame_.clear();
    views_.reset();
    // The root app holds the long-lived services; with them and the views gone, nothing starts new work.
    delete appModel_.data();
    // What they started and nobody awaits still uses the database and the channels: it ends first, or
    // it would resume later against closed ones (or never, and its memory with it).
    if (container_) {
        const QStringList left = settleDetachedWork(*container_, detachedWorkLimit);
        if (!left.isEmpty())
            qCWarning(lcShell).noquote()
                << "The app closes with work still running:" << left.join(QStringLiteral(", "));
        container_->dispose();
    }
    container_.reset();
    qmlEngine_.reset();
}

void AppRuntime::bindUiToolkit() {
    if (qmlEngine_) return;
    // The app speaks US English only: dates, numbers and the toolkit's own texts follow it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Tooltips, menus and popups take Material's default fonts, which it derives from the application's
    // font once, as the style loads: give it the UI family first, so they are not drawn in the fallback.
    QFont font = QGuiApplication::font();
    font.setFamilies({Theme::fontFamily()});
    QGuiApplication::setFont(font);
    // Read by Qt's own PNG reader: while it may guess, a reader asks every image-format plugin whether it
    // reads the format first, loading all of them and the libraries they link.
    QImageReader iconReader(QStringLiteral(":/assets/images/app-icon.png"), "png");
    iconReader.setAutoDetectImageFormat(false);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconReader.read())));
    // The style can only be chosen before any Quick Controls QML loads; a host (or a test run) that
    // already chose Material may have loaded some.
    if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
    qmlEngine_ = std::make_unique<QQmlEngine>();
    qmlEngine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    connect(qmlEngine_.get(), &QQmlEngine::quit, this, [this] { options_.quit(); });
}

QCoro::Task<QString> AppRuntime::initAppDataDirectory() {
    return options_.resolveAppDataDirectory();
}

engine::BinaryMessenger& AppRuntime::messenger() {
    return engine_.messenger();
}

void AppRuntime::showStartupError(const QString& message) {
    qCCritical(lcShell).noquote() << message;
    bindUiToolkit();
    QQuickWindow* window = nullptr;
    for (const auto& view : engine_.views()) {
        if (view.id == engine_.implicitViewId()) window = view.window;
    }
    QQmlComponent component(qmlEngine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Orvel/StartupErrorView.qml")));
    QQuickItem* item =
        window ? createRootItem(component, window, {{QStringLiteral("message"), message}}) : nullptr;
    if (!item) {
        qCCritical(lcShell).noquote() << "Could not show the start-up error:" << component.errorString();
        options_.quit();
        return;
    }
    errorView_ = item;
    // The message is all that is left: closing its window quits, like its Quit button.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) options_.quit();
    });
}

void AppRuntime::runApp(ProviderContainer& container) {
    setProviderContainer(*qmlEngine_, &container);
    // Services follow the app's lifecycle (backups run when it is hidden) through the container.
    const auto lifecycle = container.read(appLifecycleProvider);
    lifecycle->set(engine_.lifecycleState());
    lifecycleListener_ =
        engine_.addLifecycleListener([lifecycle](engine::AppLifecycleState state) { lifecycle->set(state); });
    auto* app = new OrvelAppModel(this);
    appModel_ = app;
    // The root app's creation starts the long-lived services.
    app->attach(container);
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    views_ = std::make_unique<OrvelViews>(engine_, *qmlEngine_,
                                          QVariantMap{{QStringLiteral("app"), QVariant::fromValue(app)}});
    // Work that may wait until the user sees the app starts once the main window has drawn.
    for (const auto& view : engine_.views()) {
        if (view.id != engine_.implicitViewId() || !view.window) continue;
        connect(
            view.window, &QQuickWindow::frameSwapped, this,
            [this, started = &container] {
                // Shutdown takes the root app down before the container.
                if (appModel_) afterFirstFrame_ = startAppServices(*started, StartPhase::afterFirstFrame);
                QTimer::singleShot(settleAfterFirstFrame, this, [this] {
                    if (qmlEngine_) releaseMemoryAtRest(*qmlEngine_, this);
                });
            },
            Qt::SingleShotConnection);
    }
}

} // namespace orvel
