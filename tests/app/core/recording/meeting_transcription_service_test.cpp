#include "app/core/database/recording_session.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "tests/app/core/recording/recording_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::await;
using test::RecordingFixture;

namespace {

const QString recordingsTable = QStringLiteral("meeting_recordings");

QStringList audioPathsDeleted(const test::FakeNativeChannel& native) {
    QStringList paths;
    for (const auto& call : native.calls())
        if (call.method == u"deleteAudio") paths << call.arguments.value(u"audioPath").toString();
    return paths;
}

} // namespace

TEST(MeetingTranscriptionService, StartFailuresExplainThemselvesAndLeaveNoRow) {
    const struct {
        const char* name;
        ChannelValue capability;
        const char* code; // the native start's error reply, when it has one
        const char* message;
        QString expected;
    } cases[] = {
        {"unsupported", mapOf({{"supported", false}}), nullptr, nullptr,
         "Transcription is not supported on this device."},
        {"no language model", mapOf({{"supported", true}, {"localeInstalled", false}}), nullptr, nullptr,
         "The transcription language model is not installed yet."},
        {"microphone denied",
         {},
         "micPermissionDenied",
         "denied",
         "Orvel needs microphone access to record. Allow Orvel to use the microphone, then record again."},
        {"microphone blocked",
         {},
         "micPermissionBlocked",
         "",
         "Microphone access is turned off for Orvel. Turn it on in your system's privacy settings, then "
         "record "
         "again."},
        {"another error", {}, "boom", "x", "Recording could not start: x."},
        {"an error without a message", {}, "boom", "", "Recording could not start: boom."},
    };
    for (const auto& c : cases) {
        RecordingFixture f;
        if (!c.capability.isNull()) f.native.answer(QStringLiteral("checkAvailability"), c.capability);
        if (c.code)
            f.native.answerError(QStringLiteral("startRecording"), QString::fromUtf8(c.code),
                                 QString::fromUtf8(c.message));
        const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
        EXPECT_EQ(f.failureOf(f.service.startRecording(meetingId, std::nullopt)), c.expected) << c.name;
        EXPECT_EQ(f.count(recordingsTable), 0) << c.name;
        EXPECT_FALSE(f.service.capturingSystemAudio()) << c.name;
    }
}

TEST(MeetingTranscriptionService, StartingWhileAnotherRecordsIsAConflictThatInsertsNothing) {
    RecordingFixture f;
    const QString first = f.addMeeting(QStringLiteral("Standup"));
    const QString second = f.addMeeting(QStringLiteral("Planning"));
    await(f.service.startRecording(first, std::nullopt));
    try {
        await(f.service.startRecording(second, std::nullopt));
        ADD_FAILURE() << "no conflict";
    } catch (const RecordingConflictException& e) {
        EXPECT_EQ(e.message(),
                  "Another recording is already in progress. Stop it before starting a new one.");
        EXPECT_STREQ(e.what(),
                     "RecordingConflictException: Another recording is already in progress. Stop it "
                     "before starting a new one.");
    }
    EXPECT_EQ(f.count(recordingsTable), 1);
    EXPECT_EQ(f.native.methods().count(QStringLiteral("startRecording")), 1);
}

TEST(MeetingTranscriptionService, StartStoresPathAndLanguageAndMakesTheMeetingNote) {
    RecordingFixture f;
    const QString project = f.addProject(QStringLiteral("Apollo"));
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"), project);
    const QDateTime occurrence = test::local(2026, 3, 4, 15, 0);

    const MeetingRecording session = await(f.service.startRecording(meetingId, occurrence));

    EXPECT_EQ(session.status, RecordingStatus::recording);
    EXPECT_EQ(session.audioPath, f.audio.filePath(session.id + QStringLiteral(".wav")));
    EXPECT_EQ(session.locale, QStringLiteral("en-US"));
    EXPECT_EQ(session.occurrenceStart, occurrence);
    EXPECT_EQ(f.session(session.id), session);
    EXPECT_TRUE(f.service.capturingSystemAudio());
    EXPECT_EQ(f.native.lastArguments(QStringLiteral("startRecording")), mapOf({{"sessionId", session.id}}));

    const Meeting meeting = f.meeting(meetingId);
    ASSERT_TRUE(meeting.noteId);
    const Note note = *await(f.notes->getNoteById(*meeting.noteId));
    EXPECT_EQ(note.title, "Standup");
    EXPECT_EQ(note.projectId, project);
    EXPECT_EQ(f.tagNames(note.id), QStringList{"meeting"});

    // Without system audio the flag follows the reply.
    await(f.service.cancelRecording(session.id));
    f.answerStart(/*systemAudio*/ false);
    await(f.service.startRecording(meetingId, std::nullopt));
    EXPECT_FALSE(f.service.capturingSystemAudio());
    EXPECT_EQ(f.meeting(meetingId).noteId, meeting.noteId);
    EXPECT_EQ(f.tagNames(note.id), QStringList{"meeting"});
}

TEST(MeetingTranscriptionService, AStartWhoseNoteCannotBeMadeStopsTheRecorderAndLeavesNothing) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    f.run([](SqlConnection& c) {
        c.executeScript(QStringLiteral("CREATE TRIGGER refuse_notes BEFORE INSERT ON notes BEGIN SELECT "
                                       "RAISE(ABORT, 'disk full'); END"));
    });

    EXPECT_EQ(f.failureOf(f.service.startRecording(meetingId, std::nullopt)),
              "Recording could not start because its meeting note could not be created.");

    EXPECT_EQ(f.count(recordingsTable), 0);
    EXPECT_FALSE(f.service.capturingSystemAudio());
    const QStringList methods = f.native.methods();
    EXPECT_GT(methods.indexOf(QStringLiteral("cancelRecording")),
              methods.indexOf(QStringLiteral("startRecording")));
    const QString sessionId =
        f.native.lastArguments(QStringLiteral("startRecording")).value(u"sessionId").toString();
    EXPECT_EQ(f.native.lastArguments(QStringLiteral("cancelRecording")), mapOf({{"sessionId", sessionId}}));
    EXPECT_EQ(audioPathsDeleted(f.native), QStringList{f.audio.filePath(sessionId + QStringLiteral(".wav"))});
}

TEST(MeetingTranscriptionService, MeetingNoteIsMadeOnceReplacedWhenDeletedAndLeftAloneWhenTagged) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Review"));
    const QString first = await(ensureMeetingNote(f.meetings, f.notes, meetingId));
    EXPECT_EQ(await(ensureMeetingNote(f.meetings, f.notes, meetingId)), first);
    EXPECT_EQ(f.tagNames(first), QStringList{"meeting"});

    // Already tagged: the tag rows are not written again.
    const auto tagRows = [&f] {
        return f.run([](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT group_concat(rowid) AS r FROM note_tags")).text(u"r");
        });
    };
    const QString before = tagRows();
    await(ensureMeetingNote(f.meetings, f.notes, meetingId));
    EXPECT_EQ(tagRows(), before);

    await(f.notes->deleteNote(first));
    const QString replacement = await(ensureMeetingNote(f.meetings, f.notes, meetingId));
    EXPECT_NE(replacement, first);
    EXPECT_EQ(f.meeting(meetingId).noteId, replacement);
    EXPECT_EQ(f.tagNames(replacement), QStringList{"meeting"});

    EXPECT_EQ(f.failureOf(ensureMeetingNote(f.meetings, f.notes, QStringLiteral("gone"))),
              "This meeting no longer exists.");
}

TEST(MeetingTranscriptionService, StopCompletesWithTranscriptSummaryItemsAndNote) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    const MeetingRecording started = await(f.service.startRecording(meetingId, std::nullopt));
    f.answerStop(QStringLiteral("  We ship Friday.  "));
    f.answerSummary(QStringLiteral("Shipping."), {"Write notes", "Book room"}, {"Ship Friday"});
    f.clock.advance(std::chrono::minutes(30));

    const MeetingRecording done = await(f.service.stopRecording(started.id));

    EXPECT_EQ(done.status, RecordingStatus::completed);
    EXPECT_EQ(done.transcript, "  We ship Friday.  ");
    EXPECT_EQ(done.summary, "Shipping.");
    EXPECT_EQ(done.actionItems, R"(["Write notes","Book room"])");
    EXPECT_EQ(done.decisions, R"(["Ship Friday"])");
    EXPECT_EQ(done.errorMessage, std::nullopt);
    EXPECT_EQ(done.audioPath, std::nullopt);
    EXPECT_EQ(done.completedAt, f.clock.now());
    EXPECT_EQ(audioPathsDeleted(f.native), QStringList{*started.audioPath});
    EXPECT_EQ(f.native.lastArguments(QStringLiteral("summarize")),
              mapOf({{"transcript", "  We ship Friday.  "}}));
    const Note note = *await(f.notes->getNoteById(*f.meeting(meetingId).noteId));
    EXPECT_TRUE(note.contentPlain.endsWith(QStringLiteral("Transcript\nWe ship Friday.")))
        << note.contentPlain.toStdString();
    EXPECT_TRUE(note.contentPlain.contains(QStringLiteral("Action items\n• Write notes\n• Book room")));
}

TEST(MeetingTranscriptionService, StopOutcomes) {
    const struct {
        const char* name;
        QString transcript;
        std::function<void(test::FakeNativeChannel&)> summarize;
        RecordingStatus status;
        std::optional<QString> errorMessage;
        bool noteWritten;
    } cases[] = {
        {"blank transcript",
         " \n ",
         {},
         RecordingStatus::completed,
         "No speech was detected in the recording.",
         false},
        {"summary error", "Hello.",
         [](auto& n) {
             n.answerError(QStringLiteral("summarize"), QStringLiteral("busy"), QStringLiteral("model busy"));
         },
         RecordingStatus::completed, "Summary unavailable: model busy.", true},
        {"no model here", "Hello.", [](auto& n) { n.answerNotImplemented(QStringLiteral("summarize")); },
         RecordingStatus::completed,
         "Summary unavailable: the on-device model is not available on this computer.", true},
    };
    for (const auto& c : cases) {
        RecordingFixture f;
        const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
        const MeetingRecording started = await(f.service.startRecording(meetingId, std::nullopt));
        f.answerStop(c.transcript);
        if (c.summarize) c.summarize(f.native);
        const MeetingRecording done = await(f.service.stopRecording(started.id));
        EXPECT_EQ(done.status, c.status) << c.name;
        EXPECT_EQ(done.errorMessage, c.errorMessage) << c.name;
        EXPECT_EQ(done.summary, std::nullopt) << c.name;
        // Empty lists leave the stored values as they were.
        EXPECT_EQ(done.actionItems, std::nullopt) << c.name;
        EXPECT_EQ(done.decisions, std::nullopt) << c.name;
        EXPECT_EQ(audioPathsDeleted(f.native), QStringList{*started.audioPath}) << c.name;
        const Note note = *await(f.notes->getNoteById(*f.meeting(meetingId).noteId));
        EXPECT_EQ(!note.contentPlain.isEmpty(), c.noteWritten) << c.name;
        EXPECT_EQ(f.native.methods().contains(QStringLiteral("summarize")), bool(c.summarize)) << c.name;
    }
}

TEST(MeetingTranscriptionService, ANativeStopErrorFailsTheSessionAndKeepsItsAudio) {
    const struct {
        const char* message;
        QString expected;
    } cases[] = {
        {"The recorder crashed", "Transcription failed: The recorder crashed."},
        {"", "Transcription failed: recorderGone."},
    };
    for (const auto& c : cases) {
        RecordingFixture f;
        const MeetingRecording started =
            await(f.service.startRecording(f.addMeeting(QStringLiteral("Standup")), std::nullopt));
        f.native.answerError(QStringLiteral("stopRecording"), QStringLiteral("recorderGone"),
                             QString::fromUtf8(c.message));
        const MeetingRecording failed = await(f.service.stopRecording(started.id));
        EXPECT_EQ(failed.status, RecordingStatus::failed);
        EXPECT_EQ(failed.errorMessage, c.expected);
        EXPECT_EQ(failed.audioPath, started.audioPath);
        EXPECT_TRUE(failed.stoppedAt);
        EXPECT_TRUE(audioPathsDeleted(f.native).isEmpty());
    }
}

TEST(MeetingTranscriptionService, SilentSystemAudioIsRememberedForThatSessionUntilTheNextStop) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    const MeetingRecording first = await(f.service.startRecording(meetingId, std::nullopt));
    EXPECT_TRUE(f.service.capturingSystemAudio());
    f.answerStop(QString(), /*silent*/ true);
    await(f.service.stopRecording(first.id));
    EXPECT_FALSE(f.service.capturingSystemAudio());
    EXPECT_TRUE(f.service.systemAudioWasSilent(first.id));

    const MeetingRecording second = await(f.service.startRecording(meetingId, std::nullopt));
    EXPECT_TRUE(f.service.systemAudioWasSilent(first.id));
    f.answerStop(QString(), /*silent*/ false);
    await(f.service.stopRecording(second.id));
    EXPECT_FALSE(f.service.systemAudioWasSilent(first.id));
    EXPECT_FALSE(f.service.systemAudioWasSilent(second.id));
}

TEST(MeetingTranscriptionService, RetryTranscribesAFailedSessionOnlyWhileItsAudioIsThere) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    const MeetingRecording started = await(f.service.startRecording(meetingId, std::nullopt));
    f.native.answerError(QStringLiteral("stopRecording"), QStringLiteral("recorderGone"));
    await(f.service.stopRecording(started.id));

    f.native.answer(QStringLiteral("retryTranscription"), QStringLiteral("Second try."));
    f.native.answerNotImplemented(QStringLiteral("summarize"));
    const MeetingRecording done = await(f.service.retryTranscription(started.id));
    EXPECT_EQ(done.status, RecordingStatus::completed);
    EXPECT_EQ(done.transcript, "Second try.");
    EXPECT_EQ(f.native.lastArguments(QStringLiteral("retryTranscription")),
              mapOf({{"audioPath", *started.audioPath}, {"localeId", "en-US"}}));

    // Completed has nowhere to go.
    EXPECT_THROW(await(f.service.retryTranscription(started.id)), InvalidRecordingTransition);

    // Failed again, but the audio is gone: nothing changes.
    const MeetingRecording other = await(f.service.startRecording(meetingId, std::nullopt));
    f.native.answerError(QStringLiteral("stopRecording"), QStringLiteral("recorderGone"));
    await(f.service.stopRecording(other.id));
    await(f.recordings->setCaptureDetails(other.id, std::nullopt, QStringLiteral("en-US")));
    const MeetingRecording before = *f.session(other.id);
    EXPECT_EQ(f.failureOf(f.service.retryTranscription(other.id)),
              "The audio for this recording is no longer available to retry.");
    EXPECT_EQ(f.session(other.id), before);

    // A native failure fails it again with the reason.
    await(f.recordings->setCaptureDetails(other.id, QStringLiteral("/r/x.wav"), QStringLiteral("en-US")));
    f.native.answerError(QStringLiteral("retryTranscription"), QStringLiteral("busy"),
                         QStringLiteral("Try later"));
    const MeetingRecording failed = await(f.service.retryTranscription(other.id));
    EXPECT_EQ(failed.status, RecordingStatus::failed);
    EXPECT_EQ(failed.errorMessage, "Transcription failed: Try later.");

    EXPECT_EQ(f.failureOf(f.service.retryTranscription(QStringLiteral("gone"))),
              "This recording no longer exists.");
}

TEST(MeetingTranscriptionService, CancelAndRemoveDeleteTheAudio) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    const MeetingRecording started = await(f.service.startRecording(meetingId, std::nullopt));
    const MeetingRecording cancelled = await(f.service.cancelRecording(started.id));
    EXPECT_EQ(cancelled.status, RecordingStatus::cancelled);
    EXPECT_EQ(f.native.lastArguments(QStringLiteral("cancelRecording")), mapOf({{"sessionId", started.id}}));
    EXPECT_EQ(audioPathsDeleted(f.native), QStringList{*started.audioPath});

    await(f.service.removeRecording(started.id));
    EXPECT_EQ(f.session(started.id), std::nullopt);
    EXPECT_EQ(f.failureOf(f.service.removeRecording(started.id)), "This recording no longer exists.");
    EXPECT_EQ(f.failureOf(f.service.cancelRecording(started.id)), "This recording no longer exists.");
}

TEST(MeetingTranscriptionService, DownloadAnswersTheNativeSideOrSaysWhyNot) {
    RecordingFixture f;
    f.native.answer(QStringLiteral("downloadLocale"), true);
    EXPECT_TRUE(await(f.service.downloadLanguage()));
    f.native.answer(QStringLiteral("downloadLocale"), false);
    EXPECT_FALSE(await(f.service.downloadLanguage()));
    f.native.answerNothing(QStringLiteral("downloadLocale"));
    EXPECT_FALSE(await(f.service.downloadLanguage()));
    f.native.answerError(QStringLiteral("downloadLocale"), QStringLiteral("net"), QStringLiteral("offline"));
    EXPECT_EQ(f.failureOf(f.service.downloadLanguage()), "Could not download the language model: offline.");
    f.native.answerError(QStringLiteral("downloadLocale"), QStringLiteral("net"));
    EXPECT_EQ(f.failureOf(f.service.downloadLanguage()),
              "Could not download the language model: download failed.");
}

TEST(MeetingTranscriptionService, RecoveryFailsWhatAnEarlierRunLeftActiveAndKeepsAudioThatSurvived) {
    RecordingFixture f;
    const QString meetingId = f.addMeeting(QStringLiteral("Standup"));
    const QString kept = f.audio.filePath(QStringLiteral("kept.wav"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto insert = [&](const QString& id, RecordingStatus status, const QString& path) {
        auto row = MeetingRecordingsCompanion::insert(meetingId);
        row.id = id;
        row.status = status;
        row.audioPath = path;
        row.startedAt = f.clock.now();
        row.createdAt = f.clock.now();
        row.updatedAt = f.clock.now();
        f.run([&](SqlConnection& c) { c.insert(f.db->meetingRecordings(), row); });
    };
    insert(QStringLiteral("recording"), RecordingStatus::recording, kept);
    insert(QStringLiteral("processing"), RecordingStatus::processing,
           f.audio.filePath(QStringLiteral("lost.wav")));
    insert(QStringLiteral("done"), RecordingStatus::completed, QString());

    await(f.service.recoverOrphanedSessions());

    const MeetingRecording survived = *f.session(QStringLiteral("recording"));
    EXPECT_EQ(survived.status, RecordingStatus::failed);
    EXPECT_EQ(survived.errorMessage,
              "Recording interrupted unexpectedly. Retry to transcribe the captured audio.");
    EXPECT_EQ(survived.audioPath, kept);
    EXPECT_TRUE(survived.stoppedAt);
    const MeetingRecording lost = *f.session(QStringLiteral("processing"));
    EXPECT_EQ(lost.status, RecordingStatus::failed);
    EXPECT_EQ(lost.errorMessage, "Recording interrupted unexpectedly, and its audio was lost.");
    EXPECT_EQ(lost.audioPath, std::nullopt);
    EXPECT_EQ(f.session(QStringLiteral("done"))->status, RecordingStatus::completed);
    EXPECT_EQ(await(f.recordings->getActiveSession()), std::nullopt);
}

TEST(MeetingTranscriptionService, DeletingAudioTriesEveryFileThenRaisesTheFirstRefusal) {
    RecordingFixture f;
    f.native.answerWith(QStringLiteral("deleteAudio"), [](const ChannelValue& args) {
        const QString path = args.value(u"audioPath").toString();
        if (path.endsWith(u"b.wav"))
            return MethodReply::failure({QStringLiteral("busy"), QStringLiteral("in use")});
        if (path.endsWith(u"c.wav"))
            return MethodReply::failure({QStringLiteral("gone"), QStringLiteral("missing")});
        return MethodReply::success({});
    });
    try {
        await(f.service.deleteAudioFiles({"/r/a.wav", "/r/b.wav", "/r/c.wav", "/r/d.wav"}));
        ADD_FAILURE() << "no error";
    } catch (const engine::PlatformError& e) {
        EXPECT_EQ(e.code, "busy");
    }
    EXPECT_EQ(audioPathsDeleted(f.native), (QStringList{"/r/a.wav", "/r/b.wav", "/r/c.wav", "/r/d.wav"}));

    // Where nothing records, there is nothing to delete.
    f.native.answerNotImplemented(QStringLiteral("deleteAudio"));
    await(f.service.deleteAudioFiles({"/r/a.wav"}));
}

TEST(MeetingTranscriptionService, PrimingAsksOnlyForWhatIsStillOpen) {
    const struct {
        const char* name;
        bool supported;
        const char* microphone;
        QStringList asked;
    } cases[] = {
        {"unsupported", false, "undetermined", {"checkAvailability"}},
        {"microphone undetermined",
         true,
         "undetermined",
         {"checkAvailability", "micPermissionStatus", "requestMicPermission",
          "requestSystemAudioPermission"}},
        {"microphone decided",
         true,
         "denied",
         {"checkAvailability", "micPermissionStatus", "requestSystemAudioPermission"}},
    };
    for (const auto& c : cases) {
        engine::MessengerPair pair;
        test::FakeNativeChannel native(pair.first(), u"meeting_transcription");
        native.answer(QStringLiteral("checkAvailability"),
                      engine::mapOf({{"supported", c.supported}, {"localeInstalled", true}}));
        native.answer(QStringLiteral("micPermissionStatus"), QString::fromUtf8(c.microphone));
        native.answer(QStringLiteral("requestMicPermission"), true);
        native.answerNothing(QStringLiteral("requestSystemAudioPermission"));
        QTemporaryDir dir;
        ProviderContainer container({binaryMessengerProvider.overrideWithValue(&pair.second()),
                                     appDataDirectoryProvider.overrideWithValue(dir.path())});
        test::await(container.read(meetingTranscriptionServiceProvider)->primeRecordingPermissions());
        EXPECT_EQ(native.methods(), c.asked) << c.name;
    }
}

TEST(MeetingTranscriptionService, CapabilityIsCheckedOnceAndUnsupportedWithoutANativeSide) {
    engine::MessengerPair pair;
    QTemporaryDir dir;
    ProviderContainer container({binaryMessengerProvider.overrideWithValue(&pair.second()),
                                 appDataDirectoryProvider.overrideWithValue(dir.path())});
    EXPECT_EQ(test::await(container.future(transcriptionCapabilityProvider)),
              TranscriptionCapability::unsupported());
    // A fresh database has no recording in progress.
    EXPECT_EQ(test::await(container.future(activeRecordingProvider)), std::nullopt);
}
