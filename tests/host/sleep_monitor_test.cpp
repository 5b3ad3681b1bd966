// The sleep monitor over logind played on a bus of the test's own, and the journal played by a runner.
#include "engine/completion.h"
#include "host/sleep/sleep_source.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

namespace orvel {
namespace {

const QString storedKey = QStringLiteral("orvel.lastSleepTime");

class FixedClock final : public host::HostClock {
public:
    QDateTime now() const override { return at; }
    QDateTime at = QDateTime::fromMSecsSinceEpoch(1736150400250, Qt::UTC);
};

// journalctl as the test plays it: its output, a failure, or a run that never ends.
class ScriptedJournal final : public host::ProcessRunner {
public:
    ~ScriptedJournal() override {
        // Lets runs left hanging end, so nothing waits on them at exit.
        for (auto& run : hanging_)
            run.resolve(std::nullopt);
    }
    QCoro::Task<std::optional<QByteArray>> run(QString program, QStringList arguments) override {
        runs << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        if (!hang) co_return output;
        engine::Completion<std::optional<QByteArray>> never;
        hanging_.push_back(never);
        co_return co_await never;
    }
    std::optional<QByteArray> output = QByteArray();
    bool hang = false;
    QStringList runs;

private:
    std::vector<engine::Completion<std::optional<QByteArray>>> hanging_;
};

// Every test starts with nothing stored and leaves nothing behind.
class StoredSleep {
public:
    StoredSleep() { QSettings().remove(storedKey); }
    ~StoredSleep() { QSettings().remove(storedKey); }
    void set(double seconds) { QSettings().setValue(storedKey, seconds); }
};

QByteArray journalEntry(const char* messageId, const char* micros) {
    return QByteArray(R"({"MESSAGE_ID":")") + messageId + R"(","__REALTIME_TIMESTAMP":")" + micros +
           R"(","MESSAGE":"System is sleeping"})" + '\n';
}
constexpr const char* sleepStart = "6bbd95ee977941e497c48be27c254128";
constexpr const char* sleepStop = "8811e6df2a8e40f58a94cea26f8ebf14";

QDBusConnection sleepMonitorNoBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

TEST(SleepMonitor, StoresTheTimeBeforeSleepReleasesTheDelayAndPassesOnEachWake) {
    StoredSleep stored;
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeLogind logind(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOn());
    FixedClock clock;
    const auto journal = std::make_shared<ScriptedJournal>();
    auto source = host::logindSleepSource(bus.connect(QStringLiteral("host")), clock, journal);
    int wakes = 0;
    source->setOnWake([&wakes] { ++wakes; });

    // A delay lock from the start, so the time is written before the machine sleeps.
    ASSERT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 1; }));
    EXPECT_EQ(logind.inhibitRequests.value(0).section(QLatin1Char('|'), 0, 0), "sleep");
    EXPECT_EQ(logind.inhibitRequests.value(0).section(QLatin1Char('|'), 3, 3), "delay");

    logind.prepareForSleep(true);
    ASSERT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 0; }));
    EXPECT_DOUBLE_EQ(QSettings().value(storedKey).toDouble(), 1736150400.25);
    EXPECT_EQ(wakes, 0);
    EXPECT_EQ(test::await(source->lastSleepMillis()), 1736150400250);

    logind.prepareForSleep(false);
    ASSERT_TRUE(
        test::waitUntil([&] { return logind.heldInhibitors() == 1 && logind.grantedInhibitors() == 2; }));
    EXPECT_EQ(wakes, 1);
    test::drainEvents();
    EXPECT_EQ(wakes, 1);
}

TEST(SleepMonitor, AnswersTheLaterOfTheStoredTimeAndTheJournalsOrNull) {
    struct Case {
        const char* name;
        std::optional<double> stored;
        std::optional<QByteArray> journal;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"neither", std::nullopt, QByteArray(), std::nullopt},
        {"stored only", 1736150400.5, QByteArray(), 1736150400500},
        {"journal only", std::nullopt, journalEntry(sleepStart, "1736150500123456"), 1736150500123},
        {"stored is newer", 1736150600.0, journalEntry(sleepStart, "1736150500000000"), 1736150600000},
        {"journal is newer", 1736150400.0, journalEntry(sleepStart, "1736150500000600"), 1736150500001},
        {"journal failed", 1736150400.0, std::nullopt, 1736150400000},
    };
    FixedClock clock;
    for (const Case& c : cases) {
        StoredSleep stored;
        if (c.stored) stored.set(*c.stored);
        const auto journal = std::make_shared<ScriptedJournal>();
        journal->output = c.journal;
        // Without a bus the monitor still answers from what is stored and the journal.
        auto source = host::logindSleepSource(sleepMonitorNoBus(), clock, journal);
        EXPECT_EQ(test::await(source->lastSleepMillis()), c.expected) << c.name;
        EXPECT_EQ(journal->runs.value(0), "journalctl --output=json --no-pager --quiet --lines=50 "
                                          "MESSAGE_ID=6bbd95ee977941e497c48be27c254128")
            << c.name;
    }
}

TEST(SleepMonitor, AnswersFromTheStoredTimeWhenTheJournalHangs) {
    StoredSleep stored;
    stored.set(1736150400.0);
    FixedClock clock;
    const auto journal = std::make_shared<ScriptedJournal>();
    journal->hang = true;
    auto source = host::logindSleepSource(sleepMonitorNoBus(), clock, journal);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(test::await(source->lastSleepMillis()), 1736150400000);
    EXPECT_LT(waited.elapsed(), 3000);
}

TEST(JournalSleep, TheLastReadableSleepStartWins) {
    const QByteArray journal =
        journalEntry(sleepStart, "1736150400000000") + journalEntry(sleepStart, "1736154000250000") +
        // Later entries that are not a readable sleep start change nothing.
        journalEntry(sleepStop, "1736157600000000") + "{\"MESSAGE_ID\":\"6bbd95ee\n" +
        journalEntry(sleepStart, "soon") + R"({"MESSAGE_ID":"6bbd95ee977941e497c48be27c254128"})" + "\n" +
        "-- No entries --\n" + "[1, 2]\n";
    EXPECT_EQ(host::lastSleepInJournal(journal), 1736154000.25);
    EXPECT_EQ(host::lastSleepInJournal(journalEntry(sleepStop, "1736157600000000")), std::nullopt);
    EXPECT_EQ(host::lastSleepInJournal(QByteArray()), std::nullopt);
}

} // namespace
} // namespace orvel
