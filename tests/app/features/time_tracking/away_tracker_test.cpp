#include "app/features/time_tracking/away_attribution.h"
#include "app/features/time_tracking/away_tracker.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

std::string describe(const std::vector<AwayChange>& changes) {
    std::string text;
    for (const auto& change : changes)
        text += std::visit([](const auto& c) { return c.toString().toStdString(); }, change) + " ";
    return text;
}

} // namespace

TEST(AwayTracker, TurnsSamplesIntoStretchesAway) {
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime t0 = local(2026, 3, 9, 10, 0);
    const auto at = [&](int minutes) { return t0.addSecs(minutes * 60); };
    struct Sample {
        std::chrono::milliseconds idle;
        bool locked;
        int minute;
        std::optional<int> sleepMinute;
    };
    const struct {
        const char* name;
        std::vector<Sample> before;
        Sample sample;
        std::vector<AwayChange> expected;
    } cases[] = {
        {"9 min idle", {}, {9min, false, 0, {}}, {}},
        {"10 min idle starts at the last input", {}, {10min, false, 0, {}}, {WentAway{at(-10)}}},
        {"a lock with recent input starts at the check", {}, {5s, true, 0, {}}, {WentAway{at(0)}}},
        {"unlocking with fresh input ends at the first input",
         {{5s, true, 0, {}}},
         {2min, false, 40, {}},
         {CameBack{AwaySpan{at(0), at(38)}}}},
        {"an input older than the stretch ends it at its start",
         {{5s, true, 0, {}}},
         {5min, false, 3, {}},
         {CameBack{AwaySpan{at(0), at(0)}}}},
        {"a locked screen never ends a stretch", {{5s, true, 0, {}}}, {0s, true, 40, {}}, {}},
        {"a sleep after the watermark opens and closes a stretch",
         {{5s, true, 0, {}}, {0s, false, 30, {}}},
         {1min, false, 120, 60},
         {WentAway{at(60)}, CameBack{AwaySpan{at(60), at(119)}}}},
        {"a sleep at the watermark counts nothing",
         {{5s, true, 0, {}}, {0s, false, 30, {}}},
         {1min, false, 120, 30},
         {}},
    };
    for (const auto& c : cases) {
        AwayTracker tracker(10min);
        const auto feed = [&](const Sample& s) {
            return tracker.update(s.idle, s.locked, at(s.minute),
                                  s.sleepMinute ? std::optional(at(*s.sleepMinute)) : std::nullopt);
        };
        for (const auto& s : c.before)
            feed(s);
        const auto changes = feed(c.sample);
        EXPECT_EQ(changes, c.expected) << c.name << ": " << describe(changes);
    }
}

TEST(AwayAttribution, CrossesTheNavigatorAsAMap) {
    const AwayAttribution kinds[] = {KeepOnTask{},
                                     DiscardAway{},
                                     LogToTask{QStringLiteral("t1")},
                                     LogToProject{QStringLiteral("p1")},
                                     LogAsMeeting{QStringLiteral("Ad-hoc meeting"), QStringLiteral("p1")},
                                     LogAsMeeting{QStringLiteral("Hallway"), std::nullopt}};
    for (const auto& kind : kinds)
        EXPECT_EQ(awayAttributionFromMap(awayAttributionToMap(kind)), kind) << kind.index();

    EXPECT_FALSE(awayAttributionFromMap(QVariant()));
    EXPECT_FALSE(awayAttributionFromMap(QVariantMap{{QStringLiteral("kind"), QStringLiteral("logToTask")}}));
    EXPECT_FALSE(awayAttributionFromMap(QVariantMap{{QStringLiteral("kind"), QStringLiteral("lunch")}}));
}

TEST(AwayAttribution, LabelsTheTimeAway) {
    const struct {
        std::chrono::milliseconds duration;
        const char* text;
    } cases[] = {{45min, "45m"}, {2h, "2h"}, {65min, "1h 5m"}, {30s, "0m"}, {40min, "40m"}};
    for (const auto& c : cases)
        EXPECT_EQ(awayLabel(c.duration), QString::fromLatin1(c.text)) << c.text;
}
