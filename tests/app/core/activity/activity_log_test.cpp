// The activity log on disk: one private file per local day, lines in a fixed key order, unreadable lines
// skipped, operations in order with one failure stopping only itself, and pruning by calendar days.
#include "app/core/activity/activity_log.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace orvel;
using test::await;
using test::local;

namespace {

ActivitySample sampleAt(const QDateTime& at, QString app = QStringLiteral("Terminal")) {
    return ActivitySample{at, std::move(app), QStringLiteral("org.example.terminal"), {}, {}, {}, {}};
}

class ActivityLogTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    QTemporaryDir dir_{test::scratchTemplate()};
    QString folder_ = dir_.filePath(QStringLiteral("data/activity"));
    ActivityLog log_{[this] { return folder_; }};

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    void write(const QString& name, const QByteArray& content) {
        QDir().mkpath(folder_);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QStringList files() const {
        return QDir(folder_).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::vector<ActivitySample> readDay(const QDate& day) {
        return await(
            log_.readBetween(day.startOfDay(Qt::LocalTime), day.addDays(1).startOfDay(Qt::LocalTime)));
    }
};

} // namespace

TEST(ActivitySampleLine, KeysInOrderAndAbsentOnesLeftOut) {
    test::ScopedTimeZone zone("Europe/Berlin");
    ActivitySample full{local(2025, 3, 7, 15, 5).addMSecs(123),
                        QStringLiteral("Code"),
                        QStringLiteral("com.example.code"),
                        QStringLiteral("acme"),
                        QStringLiteral("widgets"),
                        QStringLiteral("feature/ABC-12"),
                        QStringLiteral("example.com")};
    EXPECT_EQ(activityLogLine(full),
              R"({"at":"2025-03-07T14:05:00.123Z","app":"Code","bundleId":"com.example.code","owner":"acme",)"
              R"("repo":"widgets","branch":"feature/ABC-12","domain":"example.com"})"
              "\n");
    ActivitySample bare = full;
    bare.owner.reset();
    bare.branch.reset();
    bare.domain.reset();
    EXPECT_EQ(
        activityLogLine(bare),
        R"({"at":"2025-03-07T14:05:00.123Z","app":"Code","bundleId":"com.example.code","repo":"widgets"})"
        "\n");
    EXPECT_EQ(parseActivityLogLine(activityLogLine(full).trimmed()), full);
    EXPECT_EQ(parseActivityLogLine(activityLogLine(bare).trimmed()), bare);
}

TEST(ActivitySampleLine, ReadsOnlyAcceptableLines) {
    const QDateTime at = QDateTime::fromString(QStringLiteral("2025-03-07T14:05:00.123Z"), Qt::ISODateWithMs);
    struct Case {
        const char* name;
        const char* line;
        std::optional<QDateTime> at; // none: skipped
    };
    const Case cases[] = {
        {"three fractional digits", R"({"at":"2025-03-07T14:05:00.123Z","app":"A","bundleId":"a"})", at},
        {"six fractional digits", R"({"at":"2025-03-07T14:05:00.123456Z","app":"A","bundleId":"a"})", at},
        {"no fraction", R"({"at":"2025-03-07T14:05:00Z","app":"A","bundleId":"a"})", at.addMSecs(-123)},
        {"an offset", R"({"at":"2025-03-07T15:05:00.123+01:00","app":"A","bundleId":"a"})", at},
        {"at missing", R"({"app":"A","bundleId":"a"})", std::nullopt},
        {"at not a time", R"({"at":"yesterday","app":"A","bundleId":"a"})", std::nullopt},
        {"app a number", R"({"at":"2025-03-07T14:05:00Z","app":7,"bundleId":"a"})", std::nullopt},
        {"bundle id missing", R"({"at":"2025-03-07T14:05:00Z","app":"A"})", std::nullopt},
        {"repo a number", R"({"at":"2025-03-07T14:05:00Z","app":"A","bundleId":"a","repo":1})", std::nullopt},
        {"domain null", R"({"at":"2025-03-07T14:05:00Z","app":"A","bundleId":"a","domain":null})",
         std::nullopt},
        {"not JSON", R"({"at":"2025-03-07T14:05:00Z",)", std::nullopt},
        {"an array", R"(["2025-03-07T14:05:00Z","A","a"])", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto sample = parseActivityLogLine(QByteArray(c.line));
        EXPECT_EQ(sample.has_value(), c.at.has_value()) << c.name;
        if (sample && c.at) {
            EXPECT_EQ(sample->at, *c.at) << c.name;
        }
    }
}

TEST(ActivityDomain, IsTheLowerCaseHostOfWebAddressesOnly) {
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("https://WWW.Example.COM/x"), QStringLiteral("example.com")},
        {QStringLiteral("http://docs.example.org:8080/a?b#c"), QStringLiteral("docs.example.org")},
        {QStringLiteral("HTTPS://github.com"), QStringLiteral("github.com")},
        {QStringLiteral("ftp://example.com/file"), std::nullopt},
        {QStringLiteral("about:blank"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
        {QStringLiteral("http://exa mple.com"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [url, domain] : cases)
        EXPECT_EQ(activityDomain(url), domain) << url.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(ActivityLogTest, ASampleGoesIntoTheFileOfItsLocalDay) {
    // 23:59:30 in New York is already the next day in UTC.
    await(log_.append(sampleAt(local(2026, 3, 9, 23, 59, 30))));
    await(log_.append(sampleAt(local(2026, 3, 10, 0, 0, 30))));
    EXPECT_EQ(files(), QStringList({"2026-03-09.jsonl", "2026-03-10.jsonl"}));

    const auto ninth = readDay(QDate(2026, 3, 9));
    ASSERT_EQ(ninth.size(), 1u);
    EXPECT_EQ(ninth[0].at, local(2026, 3, 9, 23, 59, 30));
    const auto tenth = readDay(QDate(2026, 3, 10));
    ASSERT_EQ(tenth.size(), 1u);
    EXPECT_EQ(tenth[0].at, local(2026, 3, 10, 0, 0, 30));
}

TEST_F(ActivityLogTest, ReadBetweenTakesTheRangeSortedAndSkipsBadLines) {
    write(QStringLiteral("2026-03-09.jsonl"),
          R"({"at":"2026-03-09T15:02:00.000Z","app":"B","bundleId":"b"})"
          "\n\n   \n"
          R"({"at":"2026-03-09T15:01:00.000Z","app":"A","bundleId":"a"})"
          "\n{broken\n"
          R"({"app":"C","bundleId":"c"})"
          "\n"
          R"({"at":"2026-03-09T15:03:00.000Z","app":"D","bundleId":"d"})");
    const QDateTime from = QDateTime::fromString(QStringLiteral("2026-03-09T15:01:00Z"), Qt::ISODate);
    const auto samples = await(log_.readBetween(from, from.addSecs(120)));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].app, "A");
    EXPECT_EQ(samples[1].app, "B");
    EXPECT_EQ(samples[0].at.timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(await(log_.readBetween(from, from)).empty());
}

TEST(ActivityLogDays, ADayWhoseMidnightIsSkippedReadsItsOwnSamples) {
    // In Havana the clocks go from 00:00 to 01:00 on 8 March 2026.
    test::ScopedTimeZone zone("America/Havana");
    QTemporaryDir dir(test::scratchTemplate());
    ActivityLog log([&dir] { return dir.path(); });
    await(log.append(sampleAt(local(2026, 3, 7, 23, 59, 30), QStringLiteral("late"))));
    const QDateTime firstMoment = QDate(2026, 3, 8).startOfDay(Qt::LocalTime);
    await(log.append(sampleAt(firstMoment.addSecs(30), QStringLiteral("early"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("2026-03-07.jsonl")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("2026-03-08.jsonl")));

    const auto day = await(log.readBetween(firstMoment, QDate(2026, 3, 9).startOfDay(Qt::LocalTime)));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].app, "early");
}

TEST_F(ActivityLogTest, ReadBetweenWaitsForQueuedAppends) {
    const QDateTime at = local(2026, 3, 9, 10, 0);
    auto first = log_.append(sampleAt(at));
    auto second = log_.append(sampleAt(at.addSecs(60)));
    const auto samples = await(log_.readBetween(at, at.addSecs(3600)));
    EXPECT_EQ(samples.size(), 2u);
}

TEST_F(ActivityLogTest, TheFolderAndFilesAreTheUsersAlone) {
    await(log_.append(sampleAt(local(2026, 3, 9, 10, 0))));
    namespace fs = std::filesystem;
    const auto mode = [](const QString& path) { return fs::status(path.toStdString()).permissions(); };
    EXPECT_EQ(mode(folder_), fs::perms::owner_all);
    EXPECT_EQ(mode(path("2026-03-09.jsonl")), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ActivityLogTest, ClearDeletesDayFilesOnly) {
    for (const char* name :
         {"2026-03-01.jsonl", "2026-03-09.jsonl", "notes.jsonl", "keep.txt", "2026-03-09.json"})
        write(QString::fromLatin1(name), "x\n");
    await(log_.clear());
    EXPECT_EQ(files(), QStringList({"2026-03-09.json", "keep.txt"}));
}

TEST_F(ActivityLogTest, PruneKeepsTheDaySevenCalendarDaysBackAndLater) {
    struct Case {
        const char* name;
        QDateTime now;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        {"in spring",
         local(2026, 3, 10, 9, 0),
         {"2026-03-02.jsonl", "2026-03-03.jsonl", "2026-03-10.jsonl", "notes.jsonl", "other.txt"},
         {"2026-03-03.jsonl", "2026-03-10.jsonl", "notes.jsonl", "other.txt"}},
        // The clocks went back on 1 November: seven days of 24 hours from midnight would reach into 26
        // October.
        {"after the autumn change",
         local(2026, 11, 2, 0, 30),
         {"2026-10-25.jsonl", "2026-10-26.jsonl", "2026-11-01.jsonl"},
         {"2026-10-26.jsonl", "2026-11-01.jsonl"}},
    };
    for (const Case& c : cases) {
        QDir(folder_).removeRecursively();
        for (const QString& name : c.before)
            write(name, "x\n");
        await(log_.prune(c.now));
        EXPECT_EQ(files(), c.after) << c.name;
    }
}

TEST_F(ActivityLogTest, AFailedOperationStopsOnlyItself) {
    const QDateTime at = local(2026, 3, 9, 10, 0);
    write(QStringLiteral("2026-03-08.jsonl"), "x\n");
    ASSERT_TRUE(QDir().mkpath(path("2026-03-09.jsonl")));

    auto failing = log_.append(sampleAt(at));
    auto clearing = log_.clear();
    EXPECT_THROW(await(std::move(failing)), std::exception);
    // The clear queued behind the failure still ran: the dated file beside the directory is gone.
    EXPECT_NO_THROW(await(std::move(clearing)));
    EXPECT_EQ(files(), QStringList({"2026-03-09.jsonl"}));

    ASSERT_TRUE(QDir(path("2026-03-09.jsonl")).removeRecursively());
    EXPECT_NO_THROW(await(log_.append(sampleAt(at.addSecs(60)))));
    EXPECT_EQ(readDay(QDate(2026, 3, 9)).size(), 1u);
}
