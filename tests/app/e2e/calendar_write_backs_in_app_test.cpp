// Writing back to Google from the running app, on a fresh database with Google and the browser faked
// behind the app's providers and an account connected through Settings → Calendars: the Today header's
// working-location control sets Home on Google and reads it back after the sync, and "Not planning to
// attend" on an invitation offers to decline it there, after which the block is drawn declined.
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shared/widgets/meetings/working_location_control.h"
#include "app/shell/app_main.h"
#include "tests/support/app_window.h"
#include "tests/support/calendar_settings.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_google.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace orvel;
using namespace orvel::test;

namespace {

const QString ownCalendar = QStringLiteral("a@x.com");

// The user's calendar on the fake Google: listed as it stands, new working-location entries added to it
// (the primary calendar is the user's own), and the user's answer on an event changed by a patch.
class OwnCalendar {
public:
    explicit OwnCalendar(FakeGoogle& google) {
        const QString events = QStringLiteral("/calendar/v3/calendars/%1/events").arg(ownCalendar);
        google.server.on("GET", events, [items = items_](const RecordedRequest&) {
            return Reply::json(200, QJsonObject{{"items", *items}, {"nextSyncToken", "sync-own"}});
        });
        google.server.on("POST", QStringLiteral("/calendar/v3/calendars/primary/events"),
                         [items = items_](const RecordedRequest& request) {
                             QJsonObject entry = request.json().toObject();
                             const QString id = QStringLiteral("wl-%1").arg(items->size());
                             entry.insert("id", id);
                             entry.insert("etag", "\"etag-" + id + "\"");
                             entry.insert("status", "confirmed");
                             items->append(entry);
                             return Reply::json(200, entry);
                         });
    }

    void add(FakeGoogle& google, QJsonObject event) {
        const QString path = QStringLiteral("/calendar/v3/calendars/%1/events/%2")
                                 .arg(ownCalendar, event.value("id").toString());
        items_->append(event);
        const qsizetype index = items_->size() - 1;
        google.server.on("GET", path, [items = items_, index](const RecordedRequest&) {
            return Reply::json(200, items->at(index).toObject());
        });
        google.server.on("PATCH", path, [items = items_, index](const RecordedRequest& request) {
            QJsonObject changed = items->at(index).toObject();
            const QJsonObject body = request.json().toObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                changed.insert(it.key(), it.value());
            changed.insert("etag", changed.value("etag").toString() + "+");
            items->replace(index, changed);
            return Reply::json(200, changed);
        });
    }

private:
    std::shared_ptr<QJsonArray> items_ = std::make_shared<QJsonArray>();
};

QJsonObject invitation(const QString& id, const QString& title, const QDateTime& start,
                       const QDateTime& end) {
    QJsonObject event = FakeGoogle::event(id, title, start, end);
    event.insert(
        "attendees",
        QJsonArray{QJsonObject{{"email", "boss@x.com"}, {"organizer", true}, {"responseStatus", "accepted"}},
                   QJsonObject{{"email", ownCalendar}, {"self", true}, {"responseStatus", "needsAction"}}});
    return event;
}

} // namespace

TEST(CalendarWriteBacksInApp, TheTodayHeaderSetsHomeAndAnInvitationIsDeclinedFromTheTimeline) {
    const ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0));
    ScopedClock useClock(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};

    FakeGoogle google;
    google.signInAs(ownCalendar, QStringLiteral("Ann"));
    google.setCalendars({{ownCalendar, "Ann"}});
    OwnCalendar calendar(google);
    calendar.add(google, invitation("review", "Design review", local(2025, 3, 4, 14), local(2025, 3, 4, 15)));

    InAppHost host(dir.path(), QSize(1280, 900));
    FakeNativeChannel native(host.pair.first(), u"meeting_transcription");
    std::vector<Override> overrides = google.overrides();
    overrides.push_back(appCacheDirectoryProvider.overrideWithValue(cache.path()));
    std::unique_ptr<ProviderContainer> container = await(appMain(host, std::move(overrides)));
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    QQuickWindow* window = host.window.get();
    const auto find = [&](const QString& name) { return findVisibleItem(window, name); };
    const auto settled = [&] { return showingPopups(window).isEmpty(); };
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));
    AppDatabase& db = *container->read(appDatabaseProvider);

    ASSERT_TRUE(openCalendarsPane(window));
    ASSERT_TRUE(connectGoogleAccountInSettings(window, ownCalendar));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("calendar-sync")));
    ASSERT_TRUE(waitUntil([&] { return snackBarShows(window, QStringLiteral("Calendar sync complete")); }));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("settings-close")));
    ASSERT_TRUE(waitUntil([&] { return !find("settings-rail") && settled(); }));

    // The Today header's control → Home: Google gets the entry, and after the sync the control reads it.
    QQuickItem* control = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (control = find("working-location-control")) != nullptr; }));
    auto* location = control->findChild<WorkingLocationControlModel*>();
    ASSERT_TRUE(location);
    EXPECT_EQ(location->tooltip(), "Set working location");
    clickCentre(window, control);
    ASSERT_TRUE(waitUntil([&] { return dialogOpened(window, QStringLiteral("WorkingLocationMenu")); }));
    saveScreenshot(window, QStringLiteral("working-location-menu-today"));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("working-location-menu-home")));
    ASSERT_TRUE(waitUntil(
        [&] { return snackBarShows(window, QStringLiteral("Working location set to Home")); }, 15000));
    const auto inserts =
        google.server.requestsTo("POST", QStringLiteral("/calendar/v3/calendars/primary/events"));
    ASSERT_EQ(inserts.size(), 1u);
    const QJsonObject entry = inserts[0].json().toObject();
    EXPECT_EQ(entry.value("eventType"), "workingLocation");
    EXPECT_EQ(entry.value("start").toObject().value("date"), "2025-03-04");
    EXPECT_EQ(entry.value("workingLocationProperties").toObject().value("type"), "homeOffice");
    EXPECT_TRUE(waitUntil([&] { return location->tooltip() == "Working location: Home · tap to change"; }));
    EXPECT_EQ(find("working-location-control-icon")->property("color").value<QColor>(), QColor("#9AA8B4"));
    saveScreenshot(window, QStringLiteral("working-location-set-today"));

    // "Not planning to attend" on the invitation offers to decline it; "Decline" tells Google.
    const std::optional<QString> review = await(db.meetingsDao().findGoogleMirrorId(
        (await(db.calendarSubscriptionsDao().getEnabled())).front().id, QStringLiteral("review")));
    ASSERT_TRUE(review);
    const QString card = QStringLiteral("timeline-meeting-card-") + *review;
    ASSERT_TRUE(waitUntil([&] { return find(card) && settled(); }));
    scrollToItem(find(card));
    window->grabWindow();
    drainEvents();
    clickCentre(window, find(card), Qt::RightButton);
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("attendance-menu-notAttended")));
    ASSERT_TRUE(waitUntil([&] { return dialogOpened(window, QStringLiteral("DeclineOfferDialog")); }));
    EXPECT_EQ(find("decline-offer-message")->property("text").toString(),
              "You've marked 'Design review' as not planning to attend. Would you like to decline this "
              "meeting so the organizer knows you won't be attending?");
    saveScreenshot(window, QStringLiteral("decline-offer-today"));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("decline-offer-decline")));
    ASSERT_TRUE(
        waitUntil([&] { return snackBarShows(window, QStringLiteral("Declined Design review")); }, 15000));

    const auto patches = google.server.requestsTo(
        "PATCH", QStringLiteral("/calendar/v3/calendars/%1/events/review").arg(ownCalendar));
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].header("if-match"), "\"etag-review\"");
    const QJsonArray attendees = patches[0].json().toObject().value("attendees").toArray();
    ASSERT_EQ(attendees.size(), 2);
    EXPECT_EQ(attendees[0].toObject().value("responseStatus"), "accepted") << "the organizer's answer stays";
    EXPECT_EQ(attendees[1].toObject().value("responseStatus"), "declined");
    EXPECT_EQ(await(db.meetingsDao().getMeetingById(*review))->responseStatus,
              CalendarResponseStatus::declined);
    // Declined meetings leave the timeline until the filter bar shows them: then drawn faded.
    EXPECT_TRUE(waitUntil([&] { return !find(card); }));
    ASSERT_TRUE(clickWhenReady(window, QStringLiteral("schedule-declined-filter")));
    ASSERT_TRUE(waitUntil([&] { return find(card) && find("declined-meeting-treatment"); }));
    scrollToItem(find(card));
    EXPECT_NEAR(find("declined-meeting-treatment")->childItems().at(0)->opacity(), 0.52, 1e-6);
    saveScreenshot(window, QStringLiteral("declined-meeting-today"));

    closeAppWindow(host.window);
    drainEvents();
    container.reset();
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
