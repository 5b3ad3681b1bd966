// Orvel itself with the real App library on an X server, the desktop's notification server played on the
// session bus: on a day with a work session open, end-of-day nudges on and business hours ending this
// hour, the wrap-up nudge arrives once, a restart posts nothing more, and clicking it opens the day's
// replay. What the library did is read from its "orvel.nudges" log lines.
#include "app/core/database/app_database.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/time/local_day.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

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
        process_.start(QStringLiteral(ORVEL_EXECUTABLE),
                       {QStringLiteral("--app-library"), QStringLiteral(ORVEL_APP_LIBRARY)});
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

TEST(NudgesOnDesktop, TheWrapUpNudgeArrivesOnceAndOpensTheDaysReplay) {
    test::ScopedTimeZone zone{"Europe/Berlin"};
    // Too near the end of an hour, the nudge's window could close during the test: take the next one.
    test::waitUntil(
        [] {
            const QTime time = localTimeOfDay(QDateTime::currentDateTime());
            return time.minute() < 59 || time.second() < 30;
        },
        35000);
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = localDate(now).toString(Qt::ISODate);

    // The data folder Orvel's start-up settles on, prepared by the database's own code.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        AppDatabase db([folder] { return folder; });
        SettingsCompanion settings;
        settings.nudgeEndOfDayEnabled = true;
        settings.businessDayStartHour = qint64(0);
        settings.businessDayEndHour = qint64(localTimeOfDay(now).hour());
        test::await(db.settingsDao().update(std::move(settings)));
        test::await(db.workSessionsDao().startWork());
    }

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

    RunningOrvel second;
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(second.logged("Checked nudges: 1 due, 0 posted", 90000)) << second.log();
    test::drainEvents();
    EXPECT_EQ(server.notified.size(), 1) << "a restart posts nothing more";
    second.stop();
}

} // namespace
} // namespace orvel
