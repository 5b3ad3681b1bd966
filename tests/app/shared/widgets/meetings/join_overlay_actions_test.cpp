#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/meetings/attendance.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/shared/widgets/meetings/join_meeting_button.h"
#include "app/shared/widgets/meetings/join_overlay_actions.h"
#include "tests/app/shared/widgets/meetings/meeting_fixture.h"
#include "tests/support/stop_recorder.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace orvel::test;

namespace {

// Notes what it is asked to start and stop; starts as the test says.
class ScriptedRecorder final : public StopRecorder {
public:
    std::function<void()> onStart;
    QStringList started;
    QCoro::Task<MeetingRecording> startRecording(QString meetingId,
                                                 std::optional<QDateTime> occurrence) override {
        started << meetingId +
                       (occurrence ? "@" + QString::number(occurrence->toSecsSinceEpoch()) : QString());
        if (onStart) onStart();
        co_return MeetingRecording();
    }
};

class JoinOverlayActionsTest : public MeetingFixture {
protected:
    std::shared_ptr<ScriptedRecorder> recorder = std::make_shared<ScriptedRecorder>();
    std::shared_ptr<JoinOverlayActions> actions = std::make_shared<DaoJoinOverlayActions>(
        container.read(meetingsDaoProvider), container.read(meetingRecordingsDaoProvider), recorder,
        [opener = opener](const QString& link) { return openMeetingLink(*opener, nullptr, link); });

    MeetingRecordingsDao& recordings() { return *container.read(meetingRecordingsDaoProvider); }
};

OverlayMeeting cardOf(const Meeting& meeting, std::optional<QDateTime> occurrence = std::nullopt) {
    OverlayMeeting card = overlayMeetingFrom(meeting, std::nullopt);
    if (occurrence) {
        card.isRecurring = true;
        card.occurrenceStart = *occurrence;
    }
    return card;
}

} // namespace

TEST_F(JoinOverlayActionsTest, OnlyWebLinksAreOpened) {
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://meet.google.com/abc-defg-hij", true},
        {"http://example.com/room", true},
        {"file:///etc/passwd", false},
        {"zoommtg://zoom.us/join?confno=1", false},
        {"smb://fileserver/share", false},
        {"https://", false},
        {"not a link", false},
        {"", false},
    };
    for (const Case& c : cases) {
        opener->opened.clear();
        EXPECT_EQ(await(actions->launch(c.link)), c.opens) << c.link;
        EXPECT_EQ(opener->opened.size(), c.opens ? 1 : 0) << c.link;
    }
    opener->refuses = true;
    EXPECT_FALSE(await(actions->launch("https://meet.google.com/abc-defg-hij")))
        << "a link the desktop would not open";
}

TEST_F(JoinOverlayActionsTest, AttendanceLandsOnTheRowOrOnTheOneOccurrence) {
    const Meeting single = addMeeting(QDate(2026, 3, 3));
    const Meeting series = addMeeting(
        QDate(2026, 3, 2), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const QDateTime tuesday = series.startTime.addDays(1);
    const QDateTime wednesday = series.startTime.addDays(2);

    await(actions->markAttended(cardOf(single)));
    await(actions->markNotAttended(cardOf(series, tuesday)));
    await(actions->markAttended(cardOf(series, wednesday)));

    EXPECT_EQ(await(meetings().getMeetingById(single.id))->attendanceIntent, AttendanceIntent::attended);
    EXPECT_EQ(await(meetings().getMeetingById(series.id))->attendanceIntent, std::nullopt)
        << "an occurrence's answer never lands on the series row";
    const auto answers = buildOccurrenceAttendanceMap(await(meetings().watchOccurrenceAttendance().first()));
    EXPECT_EQ(answers.value(attendanceOccurrenceKey(series.id, tuesday)), AttendanceIntent::notAttended);
    EXPECT_EQ(answers.value(attendanceOccurrenceKey(series.id, wednesday)), AttendanceIntent::attended);
    EXPECT_EQ(answers.size(), 2);
}

TEST_F(JoinOverlayActionsTest, AStartThatIsRefusedGivesItsSentence) {
    const Meeting single = addMeeting(QDate(2026, 3, 3));
    const Meeting series = addMeeting(
        QDate(2026, 3, 2), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const QDateTime tuesday = series.startTime.addDays(1);

    EXPECT_EQ(await(actions->startRecording(cardOf(single))), std::nullopt);
    EXPECT_EQ(await(actions->startRecording(cardOf(series, tuesday))), std::nullopt);
    EXPECT_EQ(recorder->started,
              (QStringList{single.id, series.id + "@" + QString::number(tuesday.toSecsSinceEpoch())}))
        << "only a recurring card names its occurrence";

    recorder->onStart = [] { throw RecordingConflictException(); };
    EXPECT_EQ(await(actions->startRecording(cardOf(single))),
              "Another recording is already in progress. Stop it before starting a new one.");
    recorder->onStart = [] {
        throw TranscriptionException("The transcription language model is not installed yet.");
    };
    EXPECT_EQ(await(actions->startRecording(cardOf(single))),
              "The transcription language model is not installed yet.");
    recorder->onStart = [] { throw std::runtime_error("disk I/O error"); };
    EXPECT_THROW(await(actions->startRecording(cardOf(single))), std::runtime_error);
}

TEST_F(JoinOverlayActionsTest, StopEndsOnlyThisMeetingsOccurrenceWhileItRecords) {
    const Meeting single = addMeeting(QDate(2026, 3, 3));
    const Meeting other = addMeeting(QDate(2026, 3, 3));
    const Meeting series = addMeeting(
        QDate(2026, 3, 2), [](MeetingsCompanion& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const QDateTime tuesday = series.startTime.addDays(1);
    const QDateTime wednesday = series.startTime.addDays(2);

    struct Case {
        const char* name;
        QString meetingId;
        std::optional<QDateTime> occurrence;
        bool processing;
        OverlayMeeting card;
        bool stops;
    };
    const Case cases[] = {
        {"this meeting, recording", single.id, std::nullopt, false, cardOf(single), true},
        {"this occurrence, recording", series.id, tuesday, false, cardOf(series, tuesday), true},
        {"already being transcribed", single.id, std::nullopt, true, cardOf(single), false},
        {"another meeting", other.id, std::nullopt, false, cardOf(single), false},
        {"another occurrence", series.id, wednesday, false, cardOf(series, tuesday), false},
    };
    for (const Case& c : cases) {
        recorder->stopped.clear();
        const MeetingRecording session = await(recordings().startSession(c.meetingId, c.occurrence));
        if (c.processing) await(recordings().transitionStatus(session.id, RecordingStatus::processing));
        await(actions->stopRecording(c.card));
        EXPECT_EQ(recorder->stopped, c.stops ? QStringList{session.id} : QStringList{}) << c.name;
        await(recordings().deleteSession(session.id));
    }
    recorder->stopped.clear();
    await(actions->stopRecording(cardOf(single)));
    EXPECT_TRUE(recorder->stopped.isEmpty()) << "nothing records";
}
