// The offer to decline on Google after "Not planning to attend": when it is made, its words, and what a
// decline then says.
#include "app/core/async/detached.h"
#include "app/core/calendar/calendar_decline_controller.h"
#include "app/core/router/root_navigator.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/calendar_sync_fakes.h"

#include <chrono>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

// A real controller over the fixture's database, with Google faked; the sync after a write is noted among
// the writes and can be held back.
class DeclineOfferTest : public MeetingFixture {
protected:
    std::shared_ptr<RootNavigator> navigator = std::make_shared<RootNavigator>();
    std::shared_ptr<FakeCalendarApi> api = std::make_shared<FakeCalendarApi>();
    std::optional<SharedFuture<void>> syncGate;
    std::shared_ptr<CalendarDeclineController> declines = std::make_shared<CalendarDeclineController>(
        container.read(meetingsDaoProvider), container.read(calendarSubscriptionsDaoProvider),
        container.read(calendarAccountsDaoProvider), std::make_shared<FakeCalendarAuth>(), api,
        [this]() -> QCoro::Task<void> {
            api->writes << QStringLiteral("sync");
            if (syncGate) {
                const SharedFuture<void> gate = *syncGate;
                co_await gate;
            }
        });
    CalendarDeclineOffer offer{navigator, container.read(meetingsDaoProvider), declines};
    CalendarSubscription work = calendar(QStringLiteral("me@work.com"), QStringLiteral("Work"));
    bool done = false;
    int invitations = 0;

    // An invited Google meeting tomorrow ("ev-1", "ev-2"...), unless changed by `edit`.
    Meeting invited(const std::function<void(MeetingsCompanion&)>& edit = {}) {
        return addMeeting(QDate(2026, 3, 4), [&](MeetingsCompanion& m) {
            m.origin = MeetingOrigin::google;
            m.calendarSubscriptionId = work.id;
            m.externalId = QStringLiteral("ev-%1").arg(++invitations);
            m.responseStatus = CalendarResponseStatus::needsAction;
            if (edit) edit(m);
        });
    }

    QCoro::Task<void> run(DeclineOfferRequest request, QPointer<SnackBarMessenger> to) {
        co_await offer.offer(request, to);
        done = true;
    }
    void start(const DeclineOfferRequest& request, SnackBarMessenger* to) {
        done = false;
        runDetached(run(request, to), QStringLiteral("The decline offer"));
    }

    // The offer's message once it is up, or "" when none came up before the offer ended.
    QString shownOffer() {
        const QString name = QString::fromLatin1(declineOfferDialogName);
        if (!waitUntil([&] { return done || navigator->idOf(name) != 0; })) return {};
        if (navigator->idOf(name) == 0) return {};
        return navigator->data(navigator->index(0), RootNavigator::PropertiesRole)
            .toMap()["message"]
            .toString();
    }
    void answer(const QVariant& result) {
        navigator->close(navigator->idOf(QString::fromLatin1(declineOfferDialogName)), result);
    }
    // Offers, answers "Decline" and waits for the end.
    void decline(const DeclineOfferRequest& request) {
        start(request, &messenger);
        ASSERT_FALSE(shownOffer().isEmpty());
        answer(true);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

DeclineOfferRequest fromMenu(const Meeting& m) {
    return {m.id, false, m.startTime, DeclineOfferWording::attendanceMenu};
}

} // namespace

TEST(DeclineOfferWords, EachCallerAsksInItsOwnWords) {
    EXPECT_EQ(
        declineOfferMessage("Standup", DeclineOfferWording::attendanceMenu, true),
        "You've marked 'Standup' as not planning to attend. Would you like to decline this occurrence so "
        "the organizer knows you won't be attending? Only this instance will be declined.");
    EXPECT_EQ(
        declineOfferMessage("Design review", DeclineOfferWording::attendanceMenu, false),
        "You've marked 'Design review' as not planning to attend. Would you like to decline this meeting "
        "so the organizer knows you won't be attending?");
    EXPECT_EQ(declineOfferMessage("Standup", DeclineOfferWording::meetingEditor, true),
              "You've marked 'Standup' as not planning to attend. Would you like to decline this meeting so "
              "the organizer knows you won't be attending?");
}

TEST_F(DeclineOfferTest, IsMadeOnlyForMeetingsGoogleCanBeToldAbout) {
    struct Case {
        const char* name;
        std::function<void(MeetingsCompanion&)> edit;
        bool isOccurrence;
        bool offered;
    };
    const Case cases[] = {
        {"an invitation", {}, false, true},
        {"an occurrence of an invited series",
         [](MeetingsCompanion& m) { m.recurrence = "RRULE:FREQ=DAILY"; }, true, true},
        {"made in the app",
         [](MeetingsCompanion& m) {
             m.origin = MeetingOrigin::native;
             m.externalId = std::nullopt;
             m.calendarSubscriptionId = std::nullopt;
         },
         false, false},
        {"organised by the user", [](MeetingsCompanion& m) { m.responseStatus = std::nullopt; }, false,
         false},
        {"declined already",
         [](MeetingsCompanion& m) { m.responseStatus = CalendarResponseStatus::declined; }, false, false},
    };
    for (const Case& c : cases) {
        const Meeting m = invited(c.edit);
        DeclineOfferRequest request = fromMenu(m);
        request.isOccurrence = c.isOccurrence;
        start(request, &messenger);
        EXPECT_EQ(!shownOffer().isEmpty(), c.offered) << c.name;
        navigator->dismissAll();
        ASSERT_TRUE(waitUntil([&] { return done; })) << c.name;
    }
    EXPECT_EQ(api->writes, QStringList()) << "dismissing the offer declines nothing";
    EXPECT_EQ(shownText(), "");
}

TEST_F(DeclineOfferTest, KeepInviteDeclinesNothing) {
    const Meeting m = invited();
    start(fromMenu(m), &messenger);
    ASSERT_FALSE(shownOffer().isEmpty());
    answer(false);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    EXPECT_EQ(api->writes, QStringList());
    EXPECT_EQ(await(meetings().getMeetingById(m.id))->responseStatus, CalendarResponseStatus::needsAction);
}

TEST_F(DeclineOfferTest, DecliningWaitsForTheSyncThenSaysSoForThreeSeconds) {
    const Meeting m = invited();
    messenger.show(QStringLiteral("Earlier news"));
    syncGate = SharedFuture<void>();

    start(fromMenu(m), &messenger);
    ASSERT_FALSE(shownOffer().isEmpty());
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return api->writes.size() == 2; }));
    drainEvents();
    EXPECT_EQ(shownText(), "Earlier news") << "nothing is said before the sync is done";

    syncGate->resolve();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(api->writes, (QStringList{"declineEvent access-me@work.com me@work.com work ev-1", "sync"}));
    EXPECT_EQ(shownText(), "Declined Design review");
    EXPECT_EQ(messenger.current()->duration(), 3000ms);
    EXPECT_EQ(await(meetings().getMeetingById(m.id))->responseStatus, CalendarResponseStatus::declined);
}

TEST_F(DeclineOfferTest, AnOccurrenceIsDeclinedAloneAndTheSeriesRowStays) {
    const Meeting series = invited([](MeetingsCompanion& m) {
        m.title = QStringLiteral("Standup");
        m.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
        m.externalId = QStringLiteral("standup");
    });
    const QDateTime occurrence = local(2026, 3, 6, 9, 0);

    decline({series.id, true, occurrence, DeclineOfferWording::attendanceMenu});

    EXPECT_EQ(api->writes, (QStringList{"declineRecurringInstance access-me@work.com me@work.com work "
                                        "2026-03-06T14:00:00Z standup",
                                        "sync"}));
    EXPECT_EQ(shownText(), "Declined Standup");
    EXPECT_EQ(await(meetings().getMeetingById(series.id))->responseStatus,
              CalendarResponseStatus::needsAction);
}

TEST_F(DeclineOfferTest, AFailedDeclineSaysWhyForFourSeconds) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        const char* shown;
    };
    const Case cases[] = {
        {"refused", std::make_exception_ptr(CalendarWriteForbidden()),
         "Reconnect calendar to decline meetings"},
        {"changed under us",
         std::make_exception_ptr(CalendarDeclineException(QStringLiteral("You are not on the guest list."))),
         "Could not decline: CalendarDeclineException: You are not on the guest list."},
        {"Google's error",
         std::make_exception_ptr(GoogleCalendarApiError(500, QStringLiteral("Backend Error"))),
         "Could not decline: Google Calendar returned 500: Backend Error"},
    };
    for (const Case& c : cases) {
        const Meeting m = invited();
        api->writeError = c.error;
        decline(fromMenu(m));
        EXPECT_EQ(shownText(), c.shown) << c.name;
        EXPECT_EQ(messenger.current()->duration(), 4000ms) << c.name;
        EXPECT_EQ(await(meetings().getMeetingById(m.id))->responseStatus, CalendarResponseStatus::needsAction)
            << c.name;
    }
}

TEST_F(DeclineOfferTest, NothingIsSaidOnceTheScreenIsGone) {
    const Meeting m = invited();
    auto screenMessenger = std::make_unique<SnackBarMessenger>();
    syncGate = SharedFuture<void>();
    start(fromMenu(m), screenMessenger.get());
    ASSERT_FALSE(shownOffer().isEmpty());
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return api->writes.size() == 2; }));

    screenMessenger.reset();
    syncGate->resolve();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(await(meetings().getMeetingById(m.id))->responseStatus, CalendarResponseStatus::declined)
        << "the decline itself still happened";
}
