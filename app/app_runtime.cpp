#include "app/app_runtime.h"

#include "app/features/companion/orvel_views.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>

namespace orvel {

namespace {
AppRuntime* runningInstance = nullptr;
}

void AppRuntime::start(engine::EngineApi& engine) {
    if (runningInstance) return;
    // Bind the UI toolkit before anything creates QML types.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    runningInstance = new AppRuntime(engine);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, runningInstance, [] {
        delete runningInstance;
        runningInstance = nullptr;
    });
}

AppRuntime* AppRuntime::instance() { return runningInstance; }

AppRuntime::AppRuntime(engine::EngineApi& engine) : engine_(engine), qmlEngine_(std::make_unique<QQmlEngine>()) {
    qmlEngine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    views_ = std::make_unique<OrvelViews>(engine_, *qmlEngine_);
}

AppRuntime::~AppRuntime() {
    // Views hold QML objects of the engine; they go first.
    views_.reset();
    qmlEngine_.reset();
}

} // namespace orvel
