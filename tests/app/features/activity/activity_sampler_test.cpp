// The once-a-minute sampler over fake activity and presence answers, a real log in a scratch folder and
// the test clock.
#include "app/features/activity/activity_sampler.h"
#include "engine/completion.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

const PresenceSample atDesk{10s, false};

ActivityReading browser() {
    return ActivityReading{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), std::nullopt,
                           QStringLiteral("https://www.Example.com/private/page")};
}

class ActivitySamplerTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Berlin"};
    TestClock clock_{local(2026, 3, 10, 10, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{test::scratchTemplate()};
    std::shared_ptr<ActivityLog> log_ = std::make_shared<ActivityLog>([this] { return dir_.path(); });

    // What presence answers (a thrown failure when `presenceFails`); calls in order of asking.
    std::optional<PresenceSample> presence_ = atDesk;
    bool presenceFails_ = false;
    std::optional<ActivityReading> reading_ = browser();
    bool holdRead_ = false;
    std::deque<engine::Completion<bool>> heldReads_;
    std::vector<std::optional<QString>> documents_;
    QStringList asked_;
    std::shared_ptr<ActivitySampler> sampler_;

    void SetUp() override {
        ActivitySources sources;
        sources.presence = [this]() -> QCoro::Task<std::optional<PresenceSample>> { return presence(); };
        sources.read = [this]() -> QCoro::Task<std::optional<ActivityReading>> { return read(); };
        sources.resolveGit = [this](const QString& document) -> std::optional<GitContext> {
            documents_.push_back(document);
            return GitContext{QStringLiteral("acme"), QStringLiteral("widgets"), QStringLiteral("main")};
        };
        sampler_ = std::make_shared<ActivitySampler>(std::move(sources), log_);
    }
    void TearDown() override {
        // A tick the clock started may still wait for the log; it must end before the fakes go.
        sampler_->dispose();
        settle();
    }

    QCoro::Task<std::optional<PresenceSample>> presence() {
        asked_ << QStringLiteral("presence");
        if (presenceFails_) throw std::runtime_error("presence failed");
        co_return presence_;
    }
    QCoro::Task<std::optional<ActivityReading>> read() {
        asked_ << QStringLiteral("read");
        if (holdRead_) {
            heldReads_.emplace_back();
            co_await engine::Completion<bool>(heldReads_.back());
        }
        co_return reading_;
    }

    void write(const QString& name) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}\n");
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray today() const {
        QFile file(dir_.filePath(ActivityLog::fileNameOf(QDate(2026, 3, 10))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int lines() const { return int(today().count('\n')); }
    // Lets the tick that the clock fired finish its file work.
    void settle() {
        test::drainEvents();
        await(log_->readBetween(clock_.now(), clock_.now()));
        test::drainEvents();
    }
};

} // namespace

TEST_F(ActivitySamplerTest, TheFirstSampleComesAMinuteAfterSwitchingOn) {
    sampler_->configure(true);
    clock_.advance(59s);
    settle();
    EXPECT_EQ(lines(), 0);

    clock_.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return lines() == 1; }));
    // Only the domain of the page is kept.
    EXPECT_EQ(today(), R"({"at":"2026-03-10T09:01:00.000Z","app":"Firefox","bundleId":"org.mozilla.firefox",)"
                       R"("domain":"example.com"})"
                       "\n");
    settle();
    clock_.advance(60s);
    EXPECT_TRUE(test::waitUntil([&] { return lines() == 2; }));
}

TEST_F(ActivitySamplerTest, SamplesOnlyWhileTheUserIsAtTheScreen) {
    struct Case {
        const char* name;
        std::optional<PresenceSample> presence;
        bool presenceFails;
        std::optional<ActivityReading> reading;
        bool sampled;
    };
    const Case cases[] = {
        {"idle 119 s", PresenceSample{119s, false}, false, browser(), true},
        {"idle 120 s", PresenceSample{120s, false}, false, browser(), false},
        {"screen locked", PresenceSample{0s, true}, false, browser(), false},
        {"no presence answer", std::nullopt, false, browser(), false},
        {"presence failed", std::nullopt, true, browser(), false},
        {"no reading", atDesk, false, std::nullopt, false},
    };
    sampler_->configure(true);
    for (const Case& c : cases) {
        presence_ = c.presence;
        presenceFails_ = c.presenceFails;
        reading_ = c.reading;
        const int before = lines();
        await(sampler_->sampleOnce());
        EXPECT_EQ(lines() - before, c.sampled ? 1 : 0) << c.name;
    }
}

TEST_F(ActivitySamplerTest, TheGitContextOfTheOpenDocumentIsKept) {
    reading_ = ActivityReading{QStringLiteral("Code"), QStringLiteral("com.example.code"),
                               QStringLiteral("/home/me/src/widgets/main.cpp"), std::nullopt};
    sampler_->configure(true);
    await(sampler_->sampleOnce());
    ASSERT_EQ(documents_.size(), 1u);
    EXPECT_EQ(documents_[0], "/home/me/src/widgets/main.cpp");
    EXPECT_TRUE(today().contains(R"("owner":"acme","repo":"widgets","branch":"main"})"));
}

TEST_F(ActivitySamplerTest, SwitchingOffDuringTheReadAppendsNothing) {
    write(QStringLiteral("2026-03-09.jsonl"));
    sampler_->configure(true);
    holdRead_ = true;
    auto tick = sampler_->sampleOnce();
    ASSERT_TRUE(test::waitUntil([&] { return heldReads_.size() == 1; }));
    sampler_->configure(false);
    heldReads_.front().resolve(true);
    await(std::move(tick));
    settle();
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ActivitySamplerTest, AStartWithTheSettingOffClearsTheLog) {
    write(QStringLiteral("2026-03-09.jsonl"));
    write(QStringLiteral("readme.txt"));
    sampler_->configure(false);
    settle();
    EXPECT_EQ(files(), QStringList({"readme.txt"}));
    EXPECT_EQ(clock_.pendingTimers(), 0);
}

TEST_F(ActivitySamplerTest, PrunesOncePerLocalDayBeforeAskingForPresence) {
    test::ScopedTimeZone havana("America/Havana");
    // The clocks skip from midnight to 01:00 on 8 March 2026 there.
    clock_.set(local(2026, 3, 7, 23, 59));
    presence_ = std::nullopt;
    sampler_->configure(true);

    write(QStringLiteral("2026-02-27.jsonl"));
    await(sampler_->sampleOnce());
    EXPECT_EQ(asked_, QStringList({"presence"}));
    EXPECT_TRUE(files().isEmpty()) << "pruned before the presence check";

    write(QStringLiteral("2026-02-28.jsonl"));
    clock_.set(local(2026, 3, 7, 23, 59, 50));
    await(sampler_->sampleOnce());
    EXPECT_EQ(files(), QStringList({"2026-02-28.jsonl"})) << "pruned once a day";

    clock_.set(QDate(2026, 3, 8).startOfDay(Qt::LocalTime));
    await(sampler_->sampleOnce());
    settle();
    EXPECT_TRUE(files().isEmpty()) << "pruned again on the new day";
}

TEST_F(ActivitySamplerTest, AFailedAppendReachesTheTickAndSwitchingOffStillClears) {
    write(QStringLiteral("2026-03-09.jsonl"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(ActivityLog::fileNameOf(QDate(2026, 3, 10))));
    sampler_->configure(true);
    EXPECT_THROW(await(sampler_->sampleOnce()), std::exception);

    sampler_->configure(false);
    settle();
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ActivitySamplerTest, DisposingStopsTheTimerAndKeepsTheLog) {
    sampler_->configure(true);
    clock_.advance(60s);
    ASSERT_TRUE(test::waitUntil([&] { return lines() == 1; }));
    sampler_->dispose();
    sampler_->configure(false);
    clock_.advance(120s);
    settle();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(clock_.pendingTimers(), 0);
}
