// Orvel itself with the real App library on an X server, the desktop's notification server played on the
// session bus: on a day with a work session open, end-of-day nudges on and business hours ending this
// hour, the wrap-up nudge arrives once, a restart posts nothing more, and clicking it opens the day's
// replay. What the library did is read from its "orvel.nudges" log lines.
#include "tests/support/fake_notification_server.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace orvel {
namespace {

// Orvel with the App library, its log collected.
class RunningOrvel {
public:
    RunningOrvel() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvel.nudges.debug=true"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { log_ += QString::fromUtf8(process_.readAllStandardOutput()); });
    }
    ~RunningOrvel() { stop(); }

    bool start() {
        process_.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                       {QStringLiteral("--app-library"),
                        orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE))});
        return process_.waitForStarted(10000);
    }
    bool logged(const QString& text, int timeoutMs) {
        return test::waitUntil([&] { return log_.contains(text); }, timeoutMs);
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    std::string log() const { return log_.toStdString(); }

private:
    QProcess process_;
    QString log_;
};

// The database Orvel's start-up opens in the folder, with end-of-day nudges on, business hours ending at
// this hour and today's work session open; the helper's output when it failed.
std::optional<std::string> prepareDatabase(const QString& folder) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    const int hour = QDateTime::currentDateTime().time().hour();
    helper.start(orvel::test::builtFile(QStringLiteral(ORVEL_PREPARE_DATABASE_FILE)),
                 {folder, QStringLiteral("end-of-day"), QString::number(hour)});
    if (!helper.waitForFinished(60000)) return "prepare_database did not finish";
    if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0) return std::nullopt;
    return helper.readAll().toStdString();
}

TEST(NudgesOnDesktop, TheWrapUpNudgeArrivesOnceAndOpensTheDaysReplay) {
    test::ScopedTimeZone zone{"Europe/Berlin"};
    // The nudge's window is the business day's last hour: leave the first run time enough inside it.
    test::waitUntil([] { return QDateTime::currentDateTime().time().minute() < 58; }, 125000);
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::optional<std::string> failure = prepareDatabase(folder);
    ASSERT_FALSE(failure) << *failure;

    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    RunningOrvel first;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(test::waitUntil([&] { return !server.notified.isEmpty(); }, 90000)) << first.log();
    EXPECT_EQ(server.notified[0].summary, "Time to wrap up");
    EXPECT_EQ(server.notified[0].body, "Look back over the day in Work Day Replay.");
    EXPECT_TRUE(first.logged("Posted endOfDay||" + today + " 00:00:00.000", 10000)) << first.log();

    server.invokeAction(server.notified[0].id);
    EXPECT_TRUE(first.logged("A tapped nudge opens /replay/" + today, 15000)) << first.log();
    first.stop();

    // Should the hour have turned meanwhile, the business day ends in the new one, so the nudge is due
    // again and only the day's log can hold it back.
    const std::optional<std::string> again = prepareDatabase(folder);
    ASSERT_FALSE(again) << *again;
    RunningOrvel second;
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.logged("Checked nudges: 1 due, 0 posted", 90000)) << second.log();
    test::drainEvents();
    EXPECT_EQ(server.notified.size(), 1) << "a restart posts nothing more";
    second.stop();
}

} // namespace
} // namespace orvel
