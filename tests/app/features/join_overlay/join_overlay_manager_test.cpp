#include "app/features/join_overlay/join_overlay_manager.h"
#include "tests/app/features/join_overlay/join_overlay_fakes.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const QDate day(2026, 3, 9);

QDateTime at(int hour, int minute, int second = 0) {
    return local(day.year(), day.month(), day.day(), hour, minute, second);
}

OverlayMeeting card(const QString& id, QDateTime start, int minutes = 30,
                    std::optional<QString> link = QStringLiteral("https://meet.google.com/abc-defg-hij")) {
    OverlayMeeting c;
    c.meetingId = id;
    c.occurrenceStart = start.toUTC();
    c.end = start.addSecs(minutes * 60).toUTC();
    c.title = id;
    c.meetingLink = std::move(link);
    return c;
}

// The manager on its ports and streams, on a test clock standing at `start`, in a zone with daylight
// saving; the overlay is on unless the rig is told otherwise.
struct Rig {
    explicit Rig(const QDateTime& start, std::chrono::minutes lead = 0min, bool enabled = true)
        : clock(start), scopedClock(clock),
          manager(std::make_shared<JoinOverlayManager>(actions, enabled, enabledChanges.stream(), lead,
                                                       leadChanges.stream(), lists.stream(), view,
                                                       wakes.stream())) {
        manager->start();
    }
    ~Rig() { manager->dispose(); }

    void today(QList<OverlayMeeting> cards) { lists.add(cards); }
    QStringList shown() { return view->take(); }
    QStringList written() { return actions->take(); }

    TestClock clock;
    ScopedClock scopedClock;
    std::shared_ptr<FakeOverlayView> view = std::make_shared<FakeOverlayView>();
    std::shared_ptr<FakeOverlayActions> actions = std::make_shared<FakeOverlayActions>();
    StreamController<bool> enabledChanges;
    StreamController<std::chrono::minutes> leadChanges;
    StreamController<QList<OverlayMeeting>> lists;
    StreamController<Event> wakes;
    std::shared_ptr<JoinOverlayManager> manager;
};

class JoinOverlayManagerTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"Europe/Berlin"};
};

} // namespace

TEST_F(JoinOverlayManagerTest, ACardComesUpLeadBeforeTheStartAndNeverAfterTheEnd) {
    struct Case {
        const char* name;
        std::chrono::minutes lead;
        QDateTime appStarts;
        std::optional<QDateTime> shows;
    };
    const Case cases[] = {
        {"at the start", 0min, at(9, 0), at(10, 0)},
        {"five minutes ahead", 5min, at(9, 0), at(9, 55)},
        {"under way when the app starts", 0min, at(10, 10), at(10, 10)},
        {"ended when the app starts", 0min, at(10, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.appStarts, c.lead);
        rig.today({card("standup", at(10, 0))});
        if (!c.shows) {
            EXPECT_EQ(rig.clock.pendingTimers(), 0);
            rig.clock.set(at(23, 0));
            EXPECT_TRUE(rig.shown().isEmpty());
            continue;
        }
        if (*c.shows > c.appStarts) {
            rig.clock.set(c.shows->addSecs(-1));
            EXPECT_TRUE(rig.shown().isEmpty());
            rig.clock.advance(1s);
        }
        EXPECT_EQ(rig.shown(), QStringList{"show standup"});
        EXPECT_EQ(rig.clock.pendingTimers(), 0) << "nothing left to wait for";
    }
}

TEST_F(JoinOverlayManagerTest, CardsDueTogetherShowOnOneOverlayAndLaterOnesAreAppended) {
    Rig rig(at(10, 1), 5min);
    rig.today({card("planning", at(10, 2)), card("standup", at(10, 0)), card("review", at(10, 30)),
               card("retro", at(10, 30))});
    EXPECT_EQ(rig.shown(), QStringList{"show standup,planning"}) << "sorted by start";
    EXPECT_EQ(rig.clock.pendingTimers(), 1) << "one timer, aimed at the next card";
    rig.clock.set(at(10, 24, 59));
    EXPECT_TRUE(rig.shown().isEmpty());
    rig.clock.advance(1s);
    EXPECT_EQ(rig.shown(), QStringList{"append review,retro"}) << "the same minute comes up together";
    EXPECT_EQ(rig.manager->openCards().size(), 4);
    EXPECT_EQ(rig.clock.pendingTimers(), 0);
}

TEST_F(JoinOverlayManagerTest, AnOccurrenceIsOfferedOnceWhateverTheUserDid) {
    const auto sameMeetingResynced = [](const QString& id) {
        auto c = card(id, at(10, 0));
        c.iCalUid = QStringLiteral("standup_R20260101T090000Z@example.com");
        return c;
    };
    struct Case {
        const char* name;
        std::function<void(Rig&, const QString& key)> act;
    };
    const Case cases[] = {
        {"dismiss", [](Rig& rig, const QString&) { rig.manager->dismiss(); }},
        {"skip", [](Rig& rig, const QString& key) { await(rig.manager->skip(key)); }},
        {"join", [](Rig& rig, const QString& key) { await(rig.manager->join(key)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(at(10, 5));
        const auto first = sameMeetingResynced("row-1");
        rig.today({first});
        ASSERT_EQ(rig.shown(), QStringList{"show row-1"});
        c.act(rig, first.key());
        EXPECT_EQ(rig.shown(), QStringList{"dismiss"});

        // The next sync re-created the row, and the series was split meanwhile.
        auto recreated = sameMeetingResynced("row-2");
        recreated.iCalUid = QStringLiteral("standup@example.com");
        rig.today({recreated});
        rig.wakes.add({});
        rig.leadChanges.add(5min);
        EXPECT_TRUE(rig.shown().isEmpty());
    }
}

TEST_F(JoinOverlayManagerTest, SwitchingOffClosesRealCardsAndOnAgainShowsWhatCameDueMeanwhile) {
    Rig rig(at(9, 0));
    rig.today({card("standup", at(9, 0)), card("review", at(10, 0))});
    EXPECT_EQ(rig.shown(), QStringList{"show standup"});

    rig.enabledChanges.add(false);
    EXPECT_EQ(rig.shown(), QStringList{"dismiss"});
    EXPECT_EQ(rig.clock.pendingTimers(), 0);
    rig.clock.set(at(10, 5));
    rig.today({card("standup", at(9, 0)), card("review", at(10, 0))});
    EXPECT_TRUE(rig.shown().isEmpty()) << "nothing shows while off";

    rig.enabledChanges.add(true);
    EXPECT_EQ(rig.shown(), QStringList{"show review"}) << "the skipped-over standup stays handled";

    // Sample cards survive switching off; only real cards are closed.
    rig.manager->dismiss();
    rig.manager->showDemo(sampleJoinOverlayCards(at(14, 37)));
    rig.shown();
    rig.enabledChanges.add(false);
    EXPECT_TRUE(rig.shown().isEmpty());
    EXPECT_TRUE(rig.manager->showsSamples());
}

namespace {

// A clock whose timers stand still, as monotonic timers do while the machine sleeps: a card comes due
// without the manager looking, until something makes it.
class SleepingClock final : public Clock {
public:
    QDateTime time;
    QDateTime now() const override { return time; }
    std::unique_ptr<ClockTimer> arm(std::chrono::milliseconds, bool, std::function<void()>) const override {
        return std::make_unique<ClockTimer>();
    }
};

// Asleep from 09:50 to 10:07 over a 10:00 meeting.
struct SleepRig {
    SleepRig() : installed(asleep) {
        asleep.time = at(9, 50);
        manager->start();
        lists.add({card("standup", at(10, 0))});
        asleep.time = at(10, 7);
    }
    ~SleepRig() { manager->dispose(); }

    SleepingClock asleep;
    ScopedClock installed;
    std::shared_ptr<FakeOverlayView> view = std::make_shared<FakeOverlayView>();
    StreamController<bool> enabled;
    StreamController<std::chrono::minutes> lead;
    StreamController<QList<OverlayMeeting>> lists;
    StreamController<Event> wakes;
    std::shared_ptr<JoinOverlayManager> manager =
        std::make_shared<JoinOverlayManager>(std::make_shared<FakeOverlayActions>(), true, enabled.stream(),
                                             0min, lead.stream(), lists.stream(), view, wakes.stream());
};

} // namespace

TEST_F(JoinOverlayManagerTest, AWakeShowsTheCardThatCameDueDuringSleep) {
    SleepRig rig;
    EXPECT_TRUE(rig.view->calls.isEmpty());
    rig.wakes.add({});
    EXPECT_EQ(rig.view->calls, QStringList{"show standup"});
}

TEST_F(JoinOverlayManagerTest, TheSameLeadOrFlagAgainEvaluatesNothing) {
    SleepRig rig;
    rig.lead.add(0min);
    rig.enabled.add(true);
    EXPECT_TRUE(rig.view->calls.isEmpty());
    rig.lead.add(2min);
    EXPECT_EQ(rig.view->calls, QStringList{"show standup"}) << "a new lead looks at once";
}

TEST_F(JoinOverlayManagerTest, JoinMarksTheJoinedAttendedAndTheOthersNot) {
    Rig rig(at(10, 0));
    auto series = card("series", at(10, 0));
    series.isRecurring = true;
    const auto review = card("review", at(10, 0), 45);
    rig.today({series, review});
    rig.shown();

    await(rig.manager->join(series.key()));
    EXPECT_EQ(rig.written(), (QStringList{"launch https://meet.google.com/abc-defg-hij",
                                          "attended " + series.key(), "notAttended " + review.key()}));
    EXPECT_EQ(rig.shown(), QStringList{"dismiss"});
    EXPECT_TRUE(rig.manager->openCards().isEmpty());
}

TEST_F(JoinOverlayManagerTest, JoinWithoutALinkOrWithOneThatFailsWritesNothing) {
    Rig rig(at(10, 0));
    const auto noLink = card("phone", at(10, 0), 30, std::nullopt);
    const auto emptyLink = card("room", at(10, 0), 30, QString());
    const auto broken = card("zoom", at(10, 0));
    rig.today({noLink, emptyLink, broken});
    rig.shown();

    await(rig.manager->join(noLink.key()));
    await(rig.manager->join(emptyLink.key()));
    await(rig.manager->join(QStringLiteral("nobody@1")));
    EXPECT_TRUE(rig.written().isEmpty());
    EXPECT_TRUE(rig.shown().isEmpty());

    rig.actions->opens = false;
    await(rig.manager->join(broken.key()));
    EXPECT_EQ(rig.written(), QStringList{"launch https://meet.google.com/abc-defg-hij"});
    EXPECT_EQ(rig.shown(), QStringList{"showError " + broken.key() + " Couldn't open the meeting link"});
    EXPECT_EQ(rig.manager->openCards().size(), 3) << "the overlay stays up";
}

TEST_F(JoinOverlayManagerTest, SkipWritesNotAttendedAndRemovesOnlyThatCard) {
    Rig rig(at(10, 0));
    const auto standup = card("standup", at(10, 0));
    const auto review = card("review", at(10, 0));
    rig.today({standup, review});
    rig.shown();

    await(rig.manager->skip(standup.key()));
    EXPECT_EQ(rig.written(), (QStringList{"notAttended " + standup.key(), "stopRecording " + standup.key()}));
    EXPECT_EQ(rig.shown(), QStringList{"removeCard " + standup.key()});

    await(rig.manager->skip(review.key()));
    EXPECT_EQ(rig.written(), (QStringList{"notAttended " + review.key(), "stopRecording " + review.key()}));
    EXPECT_EQ(rig.shown(), QStringList{"dismiss"});
}

TEST_F(JoinOverlayManagerTest, TheRecordSwitchStartsStopsAndShowsARefusal) {
    Rig rig(at(10, 0));
    const auto standup = card("standup", at(10, 0));
    rig.today({standup});
    rig.shown();
    const QString key = standup.key();

    await(rig.manager->toggleRecording(key, true));
    EXPECT_EQ(rig.written(), QStringList{"startRecording " + key});
    EXPECT_EQ(rig.shown(), QStringList{"setRecording " + key + " on"});

    await(rig.manager->toggleRecording(key, false));
    EXPECT_EQ(rig.written(), QStringList{"stopRecording " + key});
    EXPECT_EQ(rig.shown(), QStringList{"setRecording " + key + " off"});

    const QString busy =
        QStringLiteral("Another recording is already in progress. Stop it before starting a new one.");
    rig.actions->refusal = busy;
    await(rig.manager->toggleRecording(key, true));
    EXPECT_EQ(rig.shown(), (QStringList{"setRecording " + key + " off", "showError " + key + " " + busy}));
}

TEST_F(JoinOverlayManagerTest, SampleCardsWriteAndOpenNothing) {
    Rig rig(at(14, 37), 0min, /*enabled*/ false);
    const auto samples = sampleJoinOverlayCards(clockNow());
    rig.manager->showDemo(samples);
    EXPECT_EQ(rig.shown(), QStringList{"show __demo_meet__,__demo_nolink__"});

    await(rig.manager->toggleRecording(samples[1].key(), true));
    await(rig.manager->skip(samples[1].key()));
    EXPECT_EQ(rig.shown(),
              (QStringList{"setRecording " + samples[1].key() + " on", "removeCard " + samples[1].key()}));
    await(rig.manager->join(samples[0].key()));
    EXPECT_EQ(rig.shown(), QStringList{"dismiss"});
    EXPECT_TRUE(rig.written().isEmpty());
    EXPECT_FALSE(rig.manager->showsSamples());
}

TEST_F(JoinOverlayManagerTest, AFailedAttendanceWriteLeavesTheOverlayAsItWas) {
    Rig rig(at(10, 0));
    const auto standup = card("standup", at(10, 0));
    const auto review = card("review", at(10, 0));
    rig.today({standup, review});
    rig.shown();
    rig.actions->failWrites = true;

    EXPECT_THROW(await(rig.manager->join(standup.key())), std::runtime_error);
    EXPECT_THROW(await(rig.manager->skip(standup.key())), std::runtime_error);
    EXPECT_TRUE(rig.shown().isEmpty());
    EXPECT_EQ(rig.manager->openCards().size(), 2);
}

TEST(JoinOverlaySamples, TwoCardsOnTheHourOfNowWithTheirOwnLook) {
    for (const char* zone : {"Europe/Berlin", "America/Havana"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone pinned(zone);
        const auto cards = sampleJoinOverlayCards(local(2026, 3, 9, 14, 37, 12));
        ASSERT_EQ(cards.size(), 2);
        const auto review = cards[0].toCard();
        EXPECT_EQ(review.title, "Design Review");
        EXPECT_EQ(review.startLabel, "2:00 PM");
        EXPECT_EQ(review.providerLabel, "Google Meet");
        EXPECT_EQ(review.projectName, "Orvel");
        EXPECT_EQ(review.projectColorHex, "#2F6FED");
        EXPECT_EQ(review.rsvpLabel, std::nullopt);
        EXPECT_EQ(cards[0].end, local(2026, 3, 9, 14, 30));
        const auto oneOnOne = cards[1].toCard();
        EXPECT_EQ(oneOnOne.title, "Weekly 1:1");
        EXPECT_EQ(oneOnOne.startLabel, "2:00 PM");
        EXPECT_EQ(oneOnOne.meetingLink, std::nullopt);
        EXPECT_EQ(oneOnOne.rsvpLabel, "Maybe");
    }
}
