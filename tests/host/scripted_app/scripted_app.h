#pragma once

// The real Orvel executable with a scripted App library in place of App, for host tests that watch the
// whole process: the test plays the library's ends of the channels step by step and sees what the host
// sends back. The library (orvel_scripted_app, built from scripted_app_library.cpp) follows the test over a
// local socket, one JSON object a line (script_value.h says how values are written).
//
//     test::ScriptedApp app;
//     ASSERT_TRUE(app.start(builtFile(u"Orvel"_s), builtFile(u"liborvel_scripted_app.so"_s)));
//     app.listen(u"nudges");                                  // the host's calls are now recorded
//     const engine::MethodReply reply = app.call(u"nudges", u"listening");
//     ASSERT_TRUE(app.waitForReceived(u"nudges", u"onTap"));  // then app.received holds it
//     app.minimize();  app.window().minimized;                // the main window, as Orvel has it
//     EXPECT_EQ(app.quit(), 0);                               // closes the window; Orvel's exit code
//
// Orvel runs with the test's environment (its display, session bus and folders) and its output goes to
// the test's. A test that ends without quit() kills it. Every step waits for its answer, running the
// test's event loop meanwhile, so fakes in the test process (a D-Bus service) go on answering.

#include "engine/method_channel.h"
#include "tests/host/scripted_app/script_value.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace orvel::test {

class ScriptedApp {
public:
    // A call the host made on one of the channels listened to.
    struct Received {
        QString channel; // short name: "nudges"
        QString method;
        engine::ChannelValue arguments;
    };
    // The main window as the Orvel process sees it.
    struct WindowState {
        QString visibility; // QWindow::Visibility's name: "Windowed", "Minimized", "Hidden"…
        bool minimized = false;
        bool exposed = false;
        bool active = false;
    };

    ScriptedApp() = default;
    ScriptedApp(const ScriptedApp&) = delete;
    ScriptedApp& operator=(const ScriptedApp&) = delete;
    ~ScriptedApp() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Starts Orvel with the library at libraryPath and waits until the library follows the script; false
    // when either did not start. Further arguments go to Orvel.
    bool start(const QString& orvelPath, const QString& libraryPath, const QStringList& arguments = {}) {
        const QString name = QStringLiteral("orvel-script-") + QUuid::createUuid().toString(QUuid::Id128);
        if (!server_.listen(name)) return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVEL_SCRIPTED_APP_SOCKET"), server_.fullServerName());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(orvelPath, QStringList{QStringLiteral("--app-library"), libraryPath} + arguments);
        if (!process_.waitForStarted(10000)) return false;
        if (!waitUntil([&] { return server_.hasPendingConnections() || !running(); }, 60000) || !running())
            return false;
        socket_.reset(server_.nextPendingConnection());
        QObject::connect(socket_.get(), &QLocalSocket::readyRead, socket_.get(), [this] { readLines(); });
        return waitUntil([&] { return ready_ || !running(); }, 30000) && ready_;
    }

    // Calls the host on the channel as the library does, and gives back its reply.
    engine::MethodReply call(QStringView channel, QStringView method,
                             const engine::ChannelValue& arguments = {}) {
        const QJsonObject reply = step({{"op", "call"},
                                        {"channel", channel.toString()},
                                        {"method", method.toString()},
                                        {"arguments", script::toJson(arguments)}});
        const QString kind = reply.value("kind").toString();
        if (kind == "success") return engine::MethodReply::success(script::fromJson(reply.value("value")));
        if (kind == "error")
            return engine::MethodReply::failure({reply.value("code").toString(),
                                                 reply.value("message").toString(),
                                                 script::fromJson(reply.value("details"))});
        return engine::MethodReply::notImplemented();
    }

    // Records every call the host makes on the channel from now on, answering each with the value given
    // for its method, null for the others.
    void listen(QStringView channel, const QJsonObject& answers = {}) {
        step({{"op", "listen"}, {"channel", channel.toString()}, {"answers", answers}});
    }

    // Waits until the host has called the method on the channel (once more than count times).
    bool waitForReceived(QStringView channel, QStringView method, qsizetype count = 0,
                         int timeoutMs = 10000) {
        return waitUntil([&] { return receivedCount(channel, method) > count; }, timeoutMs);
    }
    qsizetype receivedCount(QStringView channel, QStringView method) const {
        return std::count_if(received.cbegin(), received.cend(), [&](const Received& call) {
            return call.channel == channel && call.method == method;
        });
    }

    WindowState window() { return windowAfter(QStringLiteral("state")); }
    WindowState minimize() { return windowAfter(QStringLiteral("minimize")); }

    // Closes the main window as the user would and gives back Orvel's exit code (-1 when it did not end).
    int quit() {
        windowAfter(QStringLiteral("close"));
        if (!waitUntil([&] { return !running(); }, 30000)) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    bool running() const { return process_.state() == QProcess::Running; }
    QProcess& process() { return process_; }

    // Every call the host made on the channels listened to, in order.
    QList<Received> received;

private:
    WindowState windowAfter(const QString& action) {
        const QJsonObject state = step({{"op", "window"}, {"action", action}}).value("value").toObject();
        return {state.value("visibility").toString(), state.value("minimized").toBool(),
                state.value("exposed").toBool(), state.value("active").toBool()};
    }

    // Sends one step and waits for its reply; an empty reply when Orvel went away or never answered.
    QJsonObject step(QJsonObject object) {
        const int id = ++lastId_;
        object.insert("id", id);
        if (!socket_) return {};
        socket_->write(script::line(object));
        socket_->flush();
        waitUntil([&] { return replies_.contains(id) || !running(); }, 15000);
        return replies_.take(id);
    }

    void readLines() {
        while (socket_->canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(socket_->readLine()).object();
            const QString op = line.value("op").toString();
            if (op == "ready")
                ready_ = true;
            else if (op == "reply")
                replies_.insert(line.value("id").toInt(), line);
            else if (op == "received")
                received << Received{line.value("channel").toString(), line.value("method").toString(),
                                     script::fromJson(line.value("arguments"))};
        }
    }

    QProcess process_;
    QLocalServer server_;
    std::unique_ptr<QLocalSocket> socket_;
    QHash<int, QJsonObject> replies_;
    int lastId_ = 0;
    bool ready_ = false;
};

} // namespace orvel::test
