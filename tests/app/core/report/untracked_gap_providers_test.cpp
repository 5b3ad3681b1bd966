// The replay's gaps as the providers gather them: what they read, what the switches leave out, and when
// an answered gap goes.
#include "app/core/activity/activity_providers.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/report/untracked_gap_backfill.h"
#include "app/core/report/untracked_gap_providers.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

// The clock stands at Tuesday 4 March 2025, 10:00 in New York. On Monday, "Sync" ran 9:00-10:00 and
// "Fix login" was timed from 10:15 to 11:00; the quarter hour between is the day's one gap. The activity
// log shows the fix-login branch open through it.
class UntrackedGapProvidersTest : public test::ScheduleDataTest {
protected:
    const QDateTime monday_ = local(2025, 3, 3);

    void seed() {
        addMeeting(QStringLiteral("Sync"), local(2025, 3, 3, 9), local(2025, 3, 3, 10),
                   [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::accepted; });
        const QString task = addTask(QStringLiteral("Fix login"));
        addEntry(task, local(2025, 3, 3, 10, 15).toUTC(), local(2025, 3, 3, 11).toUTC());
        const auto log = c().read(activityLogProvider);
        for (int minute = 0; minute < 15; ++minute)
            test::await(log->append({local(2025, 3, 3, 10, minute), QStringLiteral("Code"),
                                     QStringLiteral("com.example.code"), QStringLiteral("acme"),
                                     QStringLiteral("site"), QStringLiteral("fix-login"), std::nullopt}));
    }
    void set(bool classification, bool suggestions) {
        const SettingsDao& settings = db().settingsDao();
        test::await(setAiAssistEnabled(settings, true));
        test::await(setAiFeatureEnabled(settings, AiFeature::untrackedGapClassification, classification));
        SettingsCompanion changes;
        changes.activitySuggestionsEnabled = suggestions;
        test::await(settings.update(std::move(changes)));
    }
    // The day's gaps once every source has answered, while a listener keeps them.
    // The activity log is read off the database's thread, so the gaps may take a turn more to see it.
    std::vector<UntrackedGap> gaps(bool withActivity = false) {
        settle();
        test::waitUntil([&] {
            const auto& listed = c().read(untrackedGapsProvider(monday_));
            return !withActivity || (!listed.empty() && listed[0].activity);
        });
        return c().read(untrackedGapsProvider(monday_));
    }
};

} // namespace

TEST_F(UntrackedGapProvidersTest, TheGapAfterAMeetingIsListedUntilAnswered) {
    seed();
    set(true, false);
    const Subscription keep = c().listen(untrackedGapsProvider(monday_), [](const auto&) {});
    std::vector<UntrackedGap> listed = gaps();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].start, local(2025, 3, 3, 10));
    EXPECT_EQ(listed[0].end, local(2025, 3, 3, 10, 15));
    ASSERT_TRUE(listed[0].meetingBefore);
    EXPECT_EQ(listed[0].meetingBefore->title, QStringLiteral("Sync"));
    EXPECT_EQ(listed[0].classification.kind, GapKind::meetingOverran);

    test::await(c().read(untrackedGapBackfillProvider)->leave(monday_, listed[0]));
    settle();
    EXPECT_TRUE(c().read(untrackedGapsProvider(monday_)).empty());
}

TEST_F(UntrackedGapProvidersTest, TheActivityIsReadOnlyWithSuggestionsOn) {
    seed();
    for (const bool suggestions : {true, false}) {
        SCOPED_TRACE(suggestions ? "suggestions on" : "suggestions off");
        set(true, suggestions);
        const Subscription keep = c().listen(untrackedGapsProvider(monday_), [](const auto&) {});
        const std::vector<UntrackedGap> listed = gaps(suggestions);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(c().exists(dayActivitySamplesProvider(QDate(2025, 3, 3))), suggestions);
        if (suggestions) {
            ASSERT_TRUE(listed[0].activity && listed[0].activity->target);
            EXPECT_EQ(listed[0].activity->target->title, QStringLiteral("Fix login"));
            EXPECT_EQ(listed[0].activity->focus->duration, 15min);
        } else {
            EXPECT_FALSE(listed[0].activity);
        }
    }
}

TEST_F(UntrackedGapProvidersTest, NothingIsListedOrReadWhileClassificationIsOff) {
    seed();
    set(false, true);
    const Subscription keep = c().listen(untrackedGapsProvider(monday_), [](const auto&) {});
    settle();
    EXPECT_TRUE(c().read(untrackedGapsProvider(monday_)).empty());
    EXPECT_FALSE(c().exists(dayActivitySamplesProvider(QDate(2025, 3, 3))));
    EXPECT_FALSE(c().exists(replayTimeEntriesProvider(monday_)));
}

TEST_F(UntrackedGapProvidersTest, NothingIsListedBeforeTheDismissalsLoad) {
    StreamController<std::vector<DismissedGap>> never;
    makeContainer(
        {replayGapDismissalsProvider(monday_).overrideWith([&never](Ref&) { return never.stream(); })});
    seed();
    set(true, false);
    const Subscription keep = c().listen(untrackedGapsProvider(monday_), [](const auto&) {});
    settle();
    EXPECT_TRUE(c().read(untrackedGapsProvider(monday_)).empty());
    EXPECT_FALSE(c().exists(replayTimeEntriesProvider(monday_)));
}
