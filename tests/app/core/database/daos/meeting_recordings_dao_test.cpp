#include "app/core/database/recording_session.h"
#include "app/core/state/state_error.h"
#include "tests/support/calendar_test_fixture.h"

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;
using S = RecordingStatus;

namespace {

class MeetingRecordingsDaoTest : public test::CalendarDaoTest {
protected:
    void SetUp() override {
        const QDateTime nine = local(2025, 1, 15, 9);
        meetingId_ = add(MeetingsCompanion::insert("Design review", nine, nine.addSecs(3600)));
    }

    // A session of the meeting driven to the status through allowed moves only.
    MeetingRecording sessionIn(RecordingStatus status) {
        auto session = await(recordings().startSession(meetingId_));
        session = await(recordings().setCaptureDetails(session.id, QStringLiteral("/tmp/a.m4a"),
                                                       QStringLiteral("en-US")));
        const std::vector<RecordingStatus> path = [&]() -> std::vector<RecordingStatus> {
            switch (status) {
            case S::recording:
                return {};
            case S::processing:
                return {S::processing};
            case S::completed:
                return {S::processing, S::completed};
            case S::failed:
                return {S::processing, S::failed};
            case S::cancelled:
                return {S::cancelled};
            }
            return {};
        }();
        for (const auto step : path)
            session = await(recordings().transitionStatus(session.id, step));
        return session;
    }

    template <typename E, typename F> static QString errorOf(F&& f) {
        try {
            f();
        } catch (const E& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("(no error)");
    }

    QString meetingId_;
};

} // namespace

TEST_F(MeetingRecordingsDaoTest, TransitionTable_AllowsExactlyTheListedMovesAndRefusesTheRestUnchanged) {
    struct Case {
        RecordingStatus from;
        std::vector<RecordingStatus> allowed;
    };
    const Case cases[] = {
        {S::recording, {S::processing, S::cancelled}},
        {S::processing, {S::completed, S::failed, S::cancelled}},
        {S::failed, {S::processing, S::cancelled}},
        {S::completed, {}},
        {S::cancelled, {}},
    };
    for (const auto& c : cases) {
        for (const auto to : enumValues<RecordingStatus>()) {
            const std::string name = (enumName(c.from) + " -> " + enumName(to)).toStdString();
            const bool allowed = std::find(c.allowed.begin(), c.allowed.end(), to) != c.allowed.end();
            EXPECT_EQ(RecordingSession::canTransition(c.from, to), allowed) << name;

            const MeetingRecording before = sessionIn(c.from);
            clock_.advance(1min);
            if (allowed) {
                EXPECT_EQ(await(recordings().transitionStatus(before.id, to)).status, to) << name;
            } else {
                const QString message = errorOf<InvalidRecordingTransition>(
                    [&] { await(recordings().transitionStatus(before.id, to)); });
                EXPECT_EQ(message, QStringLiteral("InvalidRecordingTransition: %1 → %2 is not allowed")
                                       .arg(enumName(c.from), enumName(to)))
                    << name;
                EXPECT_EQ(await(recordings().getById(before.id)), before)
                    << name << ": the refused move wrote";
            }
            await(recordings().deleteSession(before.id));
        }
    }
    // The error carries both ends.
    const InvalidRecordingTransition error(S::completed, S::failed);
    EXPECT_EQ(error.from(), S::completed);
    EXPECT_EQ(error.to(), S::failed);
}

TEST_F(MeetingRecordingsDaoTest, StartingWhileASessionIsActiveFailsNamingIt) {
    const auto processing = sessionIn(S::processing);
    const QString message = errorOf<StateError>([&] { await(recordings().startSession(meetingId_)); });
    EXPECT_EQ(message, "A recording session is already active (" + processing.id +
                           "); stop it before starting another.");
    EXPECT_EQ(f_.count("meeting_recordings"), 1);

    // Once it ends another may start, for one occurrence of the meeting.
    await(recordings().transitionStatus(processing.id, S::failed));
    const QDateTime occurrence = local(2025, 1, 22, 9);
    const auto next = await(recordings().startSession(meetingId_, occurrence));
    EXPECT_EQ(next.status, S::recording);
    EXPECT_EQ(next.occurrenceStart, occurrence);
    EXPECT_EQ(next.startedAt, clockNow());
    EXPECT_FALSE(next.stoppedAt);
}

TEST_F(MeetingRecordingsDaoTest, TwoStartsAskedTogetherNeverBothSucceed) {
    auto first = recordings().startSession(meetingId_);
    auto second = recordings().startSession(meetingId_);
    int started = 0, refused = 0;
    for (auto* task : {&first, &second}) {
        try {
            await(std::move(*task));
            ++started;
        } catch (const StateError&) {
            ++refused;
        }
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(f_.count("meeting_recordings"), 1);
}

TEST_F(MeetingRecordingsDaoTest, StoppedAtIsStampedOnceAndSurvivesARetry) {
    const auto session = sessionIn(S::recording);
    clock_.advance(30min);
    const QDateTime stopped = clockNow();
    EXPECT_EQ(await(recordings().transitionStatus(session.id, S::processing)).stoppedAt, stopped);

    clock_.advance(2min);
    RecordingTransition failure;
    failure.errorMessage = QStringLiteral("Transcription failed: no speech.");
    const auto failed = await(recordings().transitionStatus(session.id, S::failed, failure));
    EXPECT_EQ(failed.errorMessage, "Transcription failed: no speech.");
    EXPECT_EQ(failed.audioPath, "/tmp/a.m4a") << "a failed session keeps its audio for the retry";
    EXPECT_FALSE(failed.completedAt);

    clock_.advance(10min);
    RecordingTransition retry;
    retry.clearError = true;
    retry.errorMessage = QStringLiteral("ignored");
    const auto retried = await(recordings().transitionStatus(session.id, S::processing, retry));
    EXPECT_EQ(retried.stoppedAt, stopped);
    EXPECT_FALSE(retried.errorMessage);
    EXPECT_EQ(retried.updatedAt, clockNow());
}

TEST_F(MeetingRecordingsDaoTest, CompletionWritesTheResultsStampsTheTimeAndDropsTheAudio) {
    const auto session = sessionIn(S::processing);
    clock_.advance(5min);
    RecordingTransition results;
    results.transcript = QStringLiteral("Me: hello");
    results.summary = QStringLiteral("Greetings.");
    results.actionItems = QStringLiteral(R"(["Send notes"])");
    results.decisions = QStringLiteral(R"(["Ship it"])");
    const auto done = await(recordings().transitionStatus(session.id, S::completed, results));
    EXPECT_EQ(done.status, S::completed);
    EXPECT_EQ(done.completedAt, clockNow());
    EXPECT_FALSE(done.audioPath);
    EXPECT_EQ(done.transcript, "Me: hello");
    EXPECT_EQ(done.summary, "Greetings.");
    EXPECT_EQ(done.actionItems, R"(["Send notes"])");
    EXPECT_EQ(done.decisions, R"(["Ship it"])");
    EXPECT_EQ(done.locale, "en-US");
    EXPECT_EQ(done.stoppedAt, session.stoppedAt);

    const auto cancelled = sessionIn(S::cancelled);
    EXPECT_FALSE(cancelled.audioPath);
    EXPECT_FALSE(cancelled.stoppedAt);
    EXPECT_FALSE(cancelled.completedAt);
}

TEST_F(MeetingRecordingsDaoTest, AMissingSessionIsReportedByName) {
    EXPECT_EQ(errorOf<StateError>([&] { await(recordings().transitionStatus("gone", S::processing)); }),
              "Recording session gone no longer exists");
    EXPECT_EQ(errorOf<StateError>(
                  [&] { await(recordings().setCaptureDetails("gone", std::nullopt, std::nullopt)); }),
              "Recording session gone no longer exists");
    EXPECT_EQ(await(recordings().deleteSession("gone")), 0);

    // Capture details write both values, none clearing.
    const auto session = sessionIn(S::recording);
    const auto cleared =
        await(recordings().setCaptureDetails(session.id, std::nullopt, QStringLiteral("de-DE")));
    EXPECT_FALSE(cleared.audioPath);
    EXPECT_EQ(cleared.locale, "de-DE");
}

TEST_F(MeetingRecordingsDaoTest, SessionsOfAMeetingComeNewestFirstPerOccurrenceOrAll) {
    const QDateTime first = local(2025, 1, 15, 9), second = local(2025, 1, 22, 9);
    QStringList ids;
    for (const auto& occurrence : {first, second, first}) {
        auto s = await(recordings().startSession(meetingId_, occurrence));
        await(recordings().transitionStatus(s.id, S::cancelled));
        ids << s.id;
        clock_.advance(1h);
    }
    auto idsOf = [](const std::vector<MeetingRecording>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.id;
        return out;
    };
    EXPECT_EQ(idsOf(await(recordings().watchForMeeting(meetingId_).first())),
              (QStringList{ids[2], ids[1], ids[0]}));
    EXPECT_EQ(idsOf(await(recordings().watchForMeeting(meetingId_, first).first())),
              (QStringList{ids[2], ids[0]}));
    EXPECT_EQ(await(recordings().latestForMeeting(meetingId_, second))->id, ids[1]);
    EXPECT_EQ(await(recordings().latestForMeeting(meetingId_))->id, ids[2]);
    EXPECT_FALSE(await(recordings().latestForMeeting("other")));
}

TEST_F(MeetingRecordingsDaoTest, StartedInRangeIncludesItsStartAndExcludesItsEnd) {
    const QDateTime start = clockNow();
    const auto atStart = sessionIn(S::cancelled);
    clock_.advance(1h);
    sessionIn(S::cancelled); // exactly at the end
    const auto rows = await(recordings().watchStartedInRange(start, start.addSecs(3600)).first());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id, atStart.id);
}

TEST_F(MeetingRecordingsDaoTest, TheActiveSessionIsWatchedUntilItEnds) {
    test::LiveValues heard(recordings().watchActiveSession());
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_FALSE(heard.last());

    const auto session = await(recordings().startSession(meetingId_));
    ASSERT_TRUE(heard.waitFor(2));
    ASSERT_TRUE(heard.last());
    EXPECT_EQ(heard.last()->id, session.id);
    EXPECT_EQ(await(recordings().getAllActiveSessions()).size(), 1u);

    await(recordings().transitionStatus(session.id, S::cancelled));
    ASSERT_TRUE(test::waitUntil([&] { return !heard.last(); }));
    EXPECT_FALSE(await(recordings().getActiveSession()));
    EXPECT_TRUE(await(recordings().getAllActiveSessions()).empty());
}

TEST_F(MeetingRecordingsDaoTest, RecordingsOfACalendarOrAnAccountAreCountedWithTheirAudioOnce) {
    const auto work = calendar("work", "Work");
    const auto team = calendar("team", "Team");
    const auto other = await(accounts().upsertAccount("other@example.com", std::nullopt, "other-key"));
    const auto elsewhere = await(subscriptions().upsertSubscription(other.id, "home", "Home", std::nullopt));
    const QDateTime nine = local(2025, 1, 15, 9);
    const QString review = add(mirror(work.id, "review", nine, nine.addSecs(3600)));
    const QString retro = add(mirror(team.id, "retro", nine, nine.addSecs(3600)));
    const QString dentist = add(mirror(elsewhere.id, "dentist", nine, nine.addSecs(3600)));

    const auto record = [&](const QString& meetingId, RecordingStatus status, std::optional<QString> audio,
                            std::optional<QString> transcript) {
        auto row = MeetingRecordingsCompanion::insert(meetingId);
        row.id = genId();
        row.status = status;
        row.audioPath = audio;
        row.transcript = transcript;
        row.startedAt = nine;
        row.createdAt = nine;
        row.updatedAt = nine;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->meetingRecordings(), row); });
    };
    record(review, S::failed, "/rec/a.caf", "Ana sends the deck.");
    record(review, S::failed, "/rec/a.caf", "  "); // a retry of the same audio, with nothing heard
    record(review, S::completed, std::nullopt, "Done.");
    record(retro, S::processing, "/rec/b.caf", std::nullopt);
    record(dentist, S::failed, "/rec/c.caf", "Floss.");

    struct Case {
        const char* name;
        MirroredMeetingRecordings found;
        MirroredMeetingRecordings expected;
    };
    const Case cases[] = {
        {"one calendar", await(recordings().recordingsOfCalendar(work.id)), {3, 2, {"/rec/a.caf"}, false}},
        {"a calendar being recorded",
         await(recordings().recordingsOfCalendar(team.id)),
         {1, 0, {"/rec/b.caf"}, true}},
        {"an account's calendars",
         await(recordings().recordingsOfAccount(work.accountId)),
         {4, 2, {"/rec/a.caf", "/rec/b.caf"}, true}},
        {"another account", await(recordings().recordingsOfAccount(other.id)), {1, 1, {"/rec/c.caf"}, false}},
        {"nothing recorded", await(recordings().recordingsOfCalendar("no-such-calendar")), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found.recordings, c.expected.recordings) << c.name;
        EXPECT_EQ(c.found.transcripts, c.expected.transcripts) << c.name;
        EXPECT_EQ(c.found.audioPaths, c.expected.audioPaths) << c.name;
        EXPECT_EQ(c.found.active, c.expected.active) << c.name;
    }
}
