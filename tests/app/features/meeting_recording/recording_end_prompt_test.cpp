// The question at a recorded meeting's scheduled end: when it is asked, what each answer does, and that it
// closes only its own dialog.
#include "app/core/async/detached.h"
#include "app/core/router/root_navigator.h"
#include "app/features/meeting_recording/recording_end_prompt.h"
#include "tests/app/features/meeting_recording/recording_fakes.h"

#include <stdexcept>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const QString dialogName = QStringLiteral("RecordingEndDialog");

QCoro::Task<void> recordingEndPromptShowDialog(std::shared_ptr<RootNavigator> navigator,
                                               QmlComponentName dialog) {
    co_await navigator->show(dialog);
}

class RecordingEndPromptTest : public RecordingFakesFixture {
protected:
    std::shared_ptr<RootNavigator> navigator = std::make_shared<RootNavigator>();
    std::unique_ptr<RecordingEndPrompt> prompt =
        std::make_unique<RecordingEndPrompt>(container.read(meetingsDaoProvider), service, navigator);

    void TearDown() override {
        prompt.reset();
        navigator->dismissAll();
        drainEvents();
    }

    bool asking() const { return navigator->idOf(dialogName) != 0; }
    // Hands the prompt the row and lets it read the meeting.
    void give(const MeetingRecording& session) {
        prompt->setSession(session);
        waitUntil([&] { return prompt->deadline().has_value(); }, 1000);
        clock.advance(0ms);
        drainEvents();
    }
    void answer(const char* choice) {
        ASSERT_TRUE(asking());
        navigator->close(navigator->idOf(dialogName), QString::fromLatin1(choice));
        drainEvents();
    }
    MeetingRecording withStatus(MeetingRecording session, RecordingStatus status) {
        session.status = status;
        return session;
    }
};

} // namespace

TEST(RecordingEndChoices, ReadByName) {
    EXPECT_EQ(recordingEndChoiceNamed(QStringLiteral("stop")), RecordingEndChoice::stop);
    EXPECT_EQ(recordingEndChoiceNamed(QStringLiteral("continue15")), RecordingEndChoice::continue15);
    EXPECT_EQ(recordingEndChoiceNamed(QStringLiteral("untilStopped")), RecordingEndChoice::untilStopped);
    EXPECT_EQ(recordingEndChoiceNamed(QStringLiteral("continue20")), std::nullopt);
}

TEST_F(RecordingEndPromptTest, AsksAtTheScheduledEndAndAgainAfterASnooze) {
    const QString meeting = addMeeting(clock.now(), 30);
    const MeetingRecording session = addSession(meeting);
    give(session);
    EXPECT_EQ(prompt->deadline(), clock.now().addSecs(30 * 60));
    clock.advance(29min + 59s);
    EXPECT_FALSE(asking());
    clock.advance(1s);
    drainEvents();
    EXPECT_TRUE(asking());

    answer("continue10");
    clock.advance(9min + 59s);
    drainEvents();
    EXPECT_FALSE(asking());
    clock.advance(1s);
    drainEvents();
    EXPECT_TRUE(asking()) << "asked again ten minutes later";

    // A newer row of the same session, still recording, changes nothing.
    prompt->setSession(session);
    drainEvents();
    EXPECT_TRUE(asking());
    EXPECT_EQ(navigator->count(), 1);
}

TEST_F(RecordingEndPromptTest, ARecordingStartedAfterTheEndIsAskedAtOnce) {
    const QString meeting = addMeeting(clock.now().addSecs(-3600), 30);
    give(addSession(meeting));
    EXPECT_TRUE(asking());
}

TEST_F(RecordingEndPromptTest, UntilStoppedNeverAsksThatSessionAgainButTheNextOneIsAsked) {
    const QString meeting = addMeeting(clock.now().addSecs(-3600), 30);
    const MeetingRecording first = addSession(meeting);
    give(first);
    answer("untilStopped");
    clock.advance(3h);
    drainEvents();
    EXPECT_FALSE(asking());
    EXPECT_EQ(prompt->deadline(), std::nullopt);

    const QString next = addMeeting(clock.now(), 15);
    give(addSession(next));
    EXPECT_FALSE(asking());
    clock.advance(15min);
    drainEvents();
    EXPECT_TRUE(asking()) << "a new session starts unsuppressed, armed for its own end";
}

TEST_F(RecordingEndPromptTest, ASessionWhoseMeetingIsGoneIsNeverAsked) {
    MeetingRecording orphan;
    orphan.id = QStringLiteral("rec-gone");
    orphan.meetingId = QStringLiteral("deleted-meeting");
    orphan.status = RecordingStatus::recording;
    orphan.startedAt = clock.now();
    prompt->setSession(orphan);
    drainEvents();
    clock.advance(24h);
    drainEvents();
    EXPECT_FALSE(asking());
}

TEST_F(RecordingEndPromptTest, AWeeklyOccurrenceEndsItsOwnLengthAfterItsOwnStart) {
    // Third week of a 30-minute weekly meeting, across the change to summer time.
    const QString series = addMeeting(local(2026, 3, 16, 10, 0), 30, true);
    clock.set(local(2026, 3, 30, 10, 5));
    const MeetingRecording session =
        addSession(series, [](auto& r) { r.occurrenceStart = local(2026, 3, 30, 10, 0); });
    give(session);
    EXPECT_EQ(prompt->deadline(), local(2026, 3, 30, 10, 30));
    clock.set(local(2026, 3, 30, 10, 29, 59));
    drainEvents();
    EXPECT_FALSE(asking());
    clock.set(local(2026, 3, 30, 10, 30));
    drainEvents();
    EXPECT_TRUE(asking());
}

TEST_F(RecordingEndPromptTest, StopStopsOnceAndIgnoresItsFailure) {
    const QString meeting = addMeeting(clock.now().addSecs(-3600), 30);
    const MeetingRecording session = addSession(meeting);
    give(session);
    service->actionError = std::make_exception_ptr(std::runtime_error("native side gone"));
    answer("stop");
    EXPECT_EQ(service->calls, QStringList{"stop " + session.id});
    EXPECT_FALSE(asking());
}

TEST_F(RecordingEndPromptTest, AStopElsewhereClosesOnlyThisQuestion) {
    // A dialog the user had open before the meeting's time was up stays open under the question.
    const QmlComponentName editor{QStringLiteral("Orvel.Widgets"), QStringLiteral("MeetingEditorDialog")};
    runDetached(recordingEndPromptShowDialog(navigator, editor), QStringLiteral("Another dialog"));
    const QString meeting = addMeeting(clock.now().addSecs(-3600), 30);
    const MeetingRecording session = addSession(meeting);
    give(session);
    ASSERT_EQ(navigator->openDialogs(), (QStringList{"MeetingEditorDialog", dialogName}));

    // The panel's "Stop" moved the row on: the question goes, nothing is stopped twice.
    prompt->setSession(withStatus(session, RecordingStatus::processing));
    drainEvents();
    EXPECT_EQ(navigator->openDialogs(), QStringList{"MeetingEditorDialog"});
    EXPECT_TRUE(service->calls.isEmpty());
    EXPECT_FALSE(prompt->dialogShowing());
    clock.advance(1h);
    drainEvents();
    EXPECT_FALSE(asking()) << "a session no longer recording is not asked about";

    // Going away takes its question with it.
    const QString other = addMeeting(clock.now().addSecs(-3600), 30);
    give(addSession(other));
    ASSERT_TRUE(asking());
    prompt.reset();
    drainEvents();
    EXPECT_EQ(navigator->openDialogs(), QStringList{"MeetingEditorDialog"});
    navigator->dismissAll();
    drainEvents();
}
