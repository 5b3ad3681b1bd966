#pragma once

#include "engine/engine_api.h"

#include <QObject>

#include <memory>

class QQmlEngine;

namespace orvel {

class OrvelViews;

// Everything the library keeps for the run: the QML engine shared by every view and the view root.
class AppRuntime : public QObject {
    Q_OBJECT
public:
    // Called once by the entry function; the runtime lives until the application quits.
    static void start(engine::EngineApi& engine);
    static AppRuntime* instance();

    explicit AppRuntime(engine::EngineApi& engine);
    ~AppRuntime() override;

    engine::EngineApi& engine() const { return engine_; }
    QQmlEngine& qmlEngine() const { return *qmlEngine_; }

private:
    engine::EngineApi& engine_;
    std::unique_ptr<QQmlEngine> qmlEngine_;
    std::unique_ptr<OrvelViews> views_;
};

} // namespace orvel
