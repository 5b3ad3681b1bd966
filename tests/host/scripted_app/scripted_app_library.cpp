// A stand-in for the App library that Orvel loads with --app-library: it plays the library's ends of the
// channels as a host test tells it, over a local socket (the driver in scripted_app.h). It puts one empty
// item in the main view, so the window shows as it does once App has drawn.
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "tests/host/scripted_app/script_value.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocalSocket>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace orvel::test {
namespace {

class ScriptedLibrary {
public:
    explicit ScriptedLibrary(engine::EngineApi& engine) : engine_(engine) {
        if (QQuickWindow* window = mainWindow()) {
            root_ = std::make_unique<QQuickItem>();
            root_->setParentItem(window->contentItem());
        }
        QObject::connect(&socket_, &QLocalSocket::readyRead, &socket_, [this] { readLines(); });
        // The test is gone: so is the app.
        QObject::connect(&socket_, &QLocalSocket::disconnected, &socket_, [this] { closeWindow(); });
        socket_.connectToServer(qEnvironmentVariable("ORVEL_SCRIPTED_APP_SOCKET"));
        if (!socket_.waitForConnected(5000)) {
            std::fprintf(stderr, "The scripted App library found no test to follow\n");
            return;
        }
        write({{"op", "ready"}});
    }

    ~ScriptedLibrary() {
        for (const QString& channel : std::as_const(listened_))
            engine::MethodChannel(engine_.messenger(), engine::channelName(channel)).clearMethodCallHandler();
    }

private:
    QQuickWindow* mainWindow() const {
        for (const engine::EngineView& view : engine_.views())
            if (view.id == engine_.implicitViewId()) return view.window;
        return nullptr;
    }

    void write(const QJsonObject& object) {
        socket_.write(script::line(object));
        socket_.flush();
    }

    void readLines() {
        while (socket_.canReadLine()) {
            const QJsonObject step = QJsonDocument::fromJson(socket_.readLine()).object();
            const QString op = step.value("op").toString();
            const QJsonValue id = step.value("id");
            if (op == "call")
                call(id, step.value("channel").toString(), step.value("method").toString(),
                     script::fromJson(step.value("arguments")));
            else if (op == "listen")
                listen(id, step.value("channel").toString(), step.value("answers").toObject());
            else if (op == "window")
                window(id, step.value("action").toString());
            else
                write({{"op", "reply"},
                       {"id", id},
                       {"kind", "error"},
                       {"code", "unknown_step"},
                       {"message", op}});
        }
    }

    void call(const QJsonValue& id, const QString& channel, const QString& method,
              const engine::ChannelValue& arguments) {
        const engine::MethodChannel client(engine_.messenger(), engine::channelName(channel));
        client.invokeMethod(method, arguments,
                            [this, alive = std::weak_ptr(alive_), id](engine::MethodReply reply) {
                                if (alive.expired()) return;
                                QJsonObject answer{{"op", "reply"}, {"id", id}};
                                switch (reply.kind) {
                                case engine::MethodReply::Kind::Success:
                                    answer.insert("kind", "success");
                                    answer.insert("value", script::toJson(reply.value));
                                    break;
                                case engine::MethodReply::Kind::Error:
                                    answer.insert("kind", "error");
                                    answer.insert("code", reply.error.code);
                                    answer.insert("message", reply.error.message);
                                    answer.insert("details", script::toJson(reply.error.details));
                                    break;
                                case engine::MethodReply::Kind::NotImplemented:
                                    answer.insert("kind", "notImplemented");
                                    break;
                                }
                                write(answer);
                            });
    }

    // From now on every call the host makes on the channel is reported, and answered with what the test
    // gave for its method (null when nothing).
    void listen(const QJsonValue& id, const QString& channel, const QJsonObject& answers) {
        const engine::MethodChannel end(engine_.messenger(), engine::channelName(channel));
        listened_ << channel;
        end.setMethodCallHandler(
            [this, channel, answers](const engine::MethodCall& call, engine::MethodResult result) {
                write({{"op", "received"},
                       {"channel", channel},
                       {"method", call.method},
                       {"arguments", script::toJson(call.arguments)}});
                result.success(script::fromJson(answers.value(call.method)));
            });
        write({{"op", "reply"}, {"id", id}, {"kind", "success"}, {"value", QJsonValue::Null}});
    }

    void window(const QJsonValue& id, const QString& action) {
        QQuickWindow* window = mainWindow();
        if (window && action == "minimize") window->showMinimized();
        if (window && action == "close") closeWindow();
        QJsonObject state;
        if (window) {
            state.insert("visibility",
                         QString::fromLatin1(
                             QMetaEnum::fromType<QWindow::Visibility>().valueToKey(window->visibility())));
            state.insert("minimized", bool(window->windowStates() & Qt::WindowMinimized));
            state.insert("exposed", window->isExposed());
            state.insert("active", window->isActive());
        }
        write({{"op", "reply"}, {"id", id}, {"kind", "success"}, {"value", state}});
    }

    void closeWindow() {
        if (QQuickWindow* window = mainWindow())
            QMetaObject::invokeMethod(window, &QWindow::close, Qt::QueuedConnection);
    }

    engine::EngineApi& engine_;
    QLocalSocket socket_;
    std::unique_ptr<QQuickItem> root_;
    QStringList listened_;
    // Replies still on their way find it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace
} // namespace orvel::test

extern "C" Q_DECL_EXPORT void orvel_app_entry_v1(orvel::engine::EngineApi* engine) {
    auto* library = new orvel::test::ScriptedLibrary(*engine);
    // Gone before the host's window and engine, as App is.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [library] { delete library; });
}
