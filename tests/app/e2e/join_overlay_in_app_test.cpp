// The join overlay in the running app, with a fake native overlay and the fake link opener: a meeting
// starting in a minute comes up as one card, joining it opens its link, marks it attended and closes the
// overlay, and the Meetings pane's preview puts the two sample cards up.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/join_overlay/join_overlay_manager.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shell/app_main.h"
#include "engine/protocol/join_overlay.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;
namespace join_overlay = protocol::join_overlay;

namespace {

// A meeting of an earlier sync, before the app starts.
QString seedMeeting(const QString& directory, const QDateTime& start) {
    AppDatabase db([directory] { return directory; });
    auto meeting =
        MeetingsCompanion::insert(QStringLiteral("Design sync"), start.toUTC(), start.addSecs(1800).toUTC());
    const QString id = genId();
    meeting.id = id;
    meeting.meetingLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
    auto write = [&db, meeting](SqlConnection& c) { c.insert(db.meetings(), meeting); };
    await(db.transaction(std::move(write)));
    return id;
}

// Fails the test on any QML warning, checked once everything it watched is gone.
struct NoQmlWarnings {
    QmlWarnings warnings;
    ~NoQmlWarnings() {
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }
};

// The app started on the host; its window goes before the container, whatever the test's outcome.
struct JoinOverlayAppRun {
    JoinOverlayAppRun(InAppHost& host, const QString& cache, const std::shared_ptr<FakeLinkOpener>& links)
        : host(host) {
        container = await(appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache),
                                         urlOpenerProvider.overrideWithValue(links->asUrlOpener())}));
    }
    ~JoinOverlayAppRun() {
        closeAppWindow(host.window);
        drainEvents();
        container.reset();
        drainEvents();
    }
    InAppHost& host;
    std::unique_ptr<ProviderContainer> container;
};

int count(const FakeNativeChannel& native, const QString& method) {
    return int(native.methods().count(method));
}

} // namespace

TEST(JoinOverlayInApp, AStartingMeetingComesUpJoiningItOpensItsLinkAndThePreviewShowsSamples) {
    ScopedTimeZone zone("Europe/Berlin");
    TestClock clock(local(2026, 3, 4, 9, 59));
    ScopedClock installed(clock);
    NoQmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};
    const QString meetingId = seedMeeting(dir.path(), local(2026, 3, 4, 10, 0));

    InAppHost host(dir.path(), QSize(1280, 800));
    FakeNativeChannel native(host.pair.first(), u"join_overlay");
    for (const char* method : {"show", "append", "dismiss", "removeCard", "showError", "setRecording"})
        native.answerNothing(QString::fromLatin1(method));
    const auto links = std::make_shared<FakeLinkOpener>();

    JoinOverlayAppRun run(host, cache.path(), links);
    std::unique_ptr<ProviderContainer>& container = run.container;
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    // As the root app does once it is created.
    container->read(joinOverlayManagerProvider)->start();
    const auto find = [&](const QString& name) { return findVisibleItem(host.window.get(), name); };
    const auto click = [&](const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        drainEvents();
        host.window->grabWindow();
        clickCentre(host.window.get(), find(name));
    };
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    drainEvents();
    EXPECT_EQ(count(native, "show"), 0) << "a minute before the start nothing shows";

    clock.advance(1min);
    ASSERT_TRUE(waitUntil([&] { return count(native, "show") == 1; }));
    const engine::ChannelValue shown = native.lastArguments("show");
    const auto cards = shown.value(u"cards").toList();
    ASSERT_EQ(cards.size(), 1u);
    QStringList keys;
    for (const auto& [key, value] : cards[0].toMap())
        keys << key.toString();
    EXPECT_EQ(keys,
              (QStringList{"key", "meetingId", "occurrenceStartMillis", "title", "startLabel", "meetingLink",
                           "providerLabel", "projectName", "projectColorHex", "rsvpLabel"}));
    const join_overlay::Card card = join_overlay::decodeCard(cards[0]);
    EXPECT_EQ(card.title, "Design sync");
    EXPECT_EQ(card.startLabel, "10:00 AM");
    EXPECT_EQ(card.providerLabel, "Google Meet");

    native.sendToLibrary("onJoin", card.key);
    ASSERT_TRUE(waitUntil([&] { return count(native, "dismiss") == 1; }));
    EXPECT_EQ(links->texts(), QStringList{"https://meet.google.com/abc-defg-hij"});
    const auto meeting = await(container->read(meetingsDaoProvider)->getMeetingById(meetingId));
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->attendanceIntent, AttendanceIntent::attended);

    click("sidebar-settings-button");
    ASSERT_TRUE(waitUntil([&] { return find("settings-rail"); }));
    click("settings-category-meetings");
    click("join-overlay-preview");
    ASSERT_TRUE(waitUntil([&] { return count(native, "show") == 2; }));
    const auto samples = join_overlay::decodeCards(native.lastArguments("show")).cards;
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].title, "Design Review");
    EXPECT_EQ(samples[1].title, "Weekly 1:1");
    saveScreenshot(host.window.get(), QStringLiteral("join-overlay-in-app"));
}
