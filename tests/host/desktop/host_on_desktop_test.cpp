// Orvel's main window with the real App library on an X server with a window manager, and logind played
// on the bus: what the host's monitors see reaches the library's clients.
#include "engine/method_codec.h"
#include "engine/protocol/activity.h"
#include "engine/protocol/presence.h"
#include "engine/protocol/sleep.h"
#include "host/main_window.h"
#include "host/sleep/sleep_service.h"
#include "tests/host/desktop/probe_window.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::MethodReply;

// The host's end of the channels, passing everything through and keeping the calls the library answered.
class AnsweredCalls final : public engine::BinaryMessenger {
public:
    explicit AnsweredCalls(engine::BinaryMessenger& inner) : inner_(inner) {}
    void send(const QString& channel, const QByteArray& message, engine::BinaryReply onReply) override {
        const QString method = engine::StandardMethodCodec::decodeMethodCall(message).method;
        inner_.send(
            channel, message, [method, onReply = std::move(onReply)](std::optional<QByteArray> reply) {
                if (reply &&
                    std::holds_alternative<ChannelValue>(engine::StandardMethodCodec::decodeEnvelope(*reply)))
                    answered() << method;
                if (onReply) onReply(std::move(reply));
            });
    }
    void setMessageHandler(const QString& channel, engine::BinaryMessageHandler handler) override {
        inner_.setMessageHandler(channel, std::move(handler));
    }
    static QStringList& answered() {
        static QStringList calls;
        return calls;
    }

private:
    engine::BinaryMessenger& inner_;
};

// The sleep step of the start-up as Orvel has it, over the messenger above.
class ObservedSleep final : public host::HostService {
public:
    explicit ObservedSleep(const host::ServiceContext& context)
        : messenger_(context.messenger),
          service_(host::ServiceContext{messenger_, context.window, context.clock, context.bringForward},
                   host::logindSleepSource(QDBusConnection::systemBus(), context.clock,
                                           host::systemProcessRunner())) {}

private:
    AnsweredCalls messenger_;
    host::SleepService service_;
};

std::vector<host::HostServiceEntry> startUpObservingSleep() {
    std::vector<host::HostServiceEntry> services = host::hostServices();
    for (host::HostServiceEntry& entry : services)
        if (entry.name == protocol::sleep::name)
            entry.create = [](const host::ServiceContext& context) -> std::unique_ptr<host::HostService> {
                return std::make_unique<ObservedSleep>(context);
            };
    return services;
}

MethodReply ask(host::MainWindow& window, const QString& channel, QStringView method) {
    const engine::MethodChannel client(window.engine().messenger(), channel);
    return test::await(client.call(method.toString(), {}));
}

TEST(HostOnDesktop, PassesSleepWakeAndTheFrontWindowToTheLibrary) {
    test::FakeLogind logind(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOn());
    QSettings().remove(QStringLiteral("orvel.lastSleepTime"));

    host::MainWindow window;
    QString error;
    ASSERT_TRUE(window.start(orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE)), &error,
                             startUpObservingSleep()))
        << error.toStdString();
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return !window.contentItem()->childItems().isEmpty(); }, 30000));
    EXPECT_EQ(window.startUpSteps(), [] {
        QStringList names;
        for (const host::HostServiceEntry& entry : host::hostServices())
            names << entry.name;
        return names;
    }());

    // Sleep and wake: the time is stored before the delay is released, and the library takes one wake.
    ASSERT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 1; }, 15000));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    logind.prepareForSleep(true);
    ASSERT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 0; }));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    logind.prepareForSleep(false);
    ASSERT_TRUE(test::waitUntil(
        [] { return AnsweredCalls::answered().contains(protocol::sleep::onWake.toString()); }));
    test::drainEvents();
    EXPECT_EQ(AnsweredCalls::answered().count(protocol::sleep::onWake.toString()), 1);
    const auto lastSleep = protocol::sleep::decodeLastSleep(
        ask(window, protocol::sleep::channelName(), protocol::sleep::getLastSleepTime).value);
    ASSERT_TRUE(lastSleep);
    EXPECT_GE(*lastSleep, before);
    EXPECT_LE(*lastSleep, after);
    EXPECT_EQ(*lastSleep,
              std::llround(QSettings().value(QStringLiteral("orvel.lastSleepTime")).toDouble() * 1000));

    const auto presence = protocol::presence::decodePresence(
        ask(window, protocol::presence::channelName(), protocol::presence::getPresence).value);
    ASSERT_TRUE(presence);
    EXPECT_FALSE(presence->locked);

    // Another app's window in front, then ours.
    QTemporaryDir folder;
    QProcess other;
    other.setWorkingDirectory(folder.path());
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    using protocol::activity::Reading;
    const auto read = [&] {
        return protocol::activity::decodeReading(
            ask(window, protocol::activity::channelName(), protocol::activity::read).value);
    };
    std::optional<Reading> reading;
    {
        test::ProbeWindow probe("probe", "OrvelProbe", static_cast<std::uint32_t>(other.processId()));
        probe.activate();
        const Reading expected{"Orvel Probe", "com.example.OrvelProbe", folder.path(), std::nullopt};
        EXPECT_TRUE(test::waitUntil([&] { return (reading = read()) == expected; }, 15000))
            << (reading ? reading->bundleId.toStdString() : "nothing in front");
    }
    window.requestActivate();
    const Reading ours{"Orvel", "com.halvenor.orvel", std::nullopt, std::nullopt};
    EXPECT_TRUE(test::waitUntil([&] { return (reading = read()) == ours; }, 15000))
        << (reading ? reading->bundleId.toStdString() : "nothing in front");
    other.kill();
    other.waitForFinished();

    window.close();
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace
} // namespace orvel
