// A meeting recorded in the running app, with a native recorder that can transcribe standing in: a session
// an earlier run left recording is failed at start-up, and a recording started and stopped through the
// app's service leaves its transcript in the meeting's note and its action items as tasks on Today.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/recording/meeting_action_items.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/recording/transcript_note.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_main.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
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

namespace {

struct Seeded {
    QString projectId;
    QString meetingId;
};

// What an earlier run left: a project, its standup, and a recording that never stopped.
Seeded seed(const QString& directory, const QDateTime& now) {
    AppDatabase db([directory] { return directory; });
    Seeded seeded{genId(), genId()};
    auto project = ProjectsCompanion::insert(QStringLiteral("Apollo"));
    project.id = seeded.projectId;
    auto meeting = MeetingsCompanion::insert(QStringLiteral("Standup"), now, now.addSecs(1800));
    meeting.id = seeded.meetingId;
    meeting.projectId = seeded.projectId;
    auto orphan = MeetingRecordingsCompanion::insert(seeded.meetingId);
    orphan.id = QStringLiteral("orphan");
    orphan.audioPath = directory + QStringLiteral("/recordings/orphan.wav");
    orphan.startedAt = now.addDays(-1);
    orphan.createdAt = now.addDays(-1);
    orphan.updatedAt = now.addDays(-1);
    auto write = [&db, project, meeting, orphan](SqlConnection& c) {
        c.insert(db.projects(), project);
        c.insert(db.meetings(), meeting);
        c.insert(db.meetingRecordings(), orphan);
    };
    await(db.transaction(std::move(write)));
    return seeded;
}

} // namespace

TEST(MeetingRecordingInApp, AnInterruptedSessionFailsAtStartAndARecordingEndsInTheNoteAndOnToday) {
    ScopedTimeZone zone("Europe/Berlin");
    TestClock clock(local(2026, 3, 4, 15, 15));
    ScopedClock installed(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};
    const Seeded seeded = seed(dir.path(), clock.now());

    InAppHost host(dir.path(), QSize(1280, 800));
    FakeNativeChannel native(host.pair.first(), u"meeting_transcription");
    native.answer("checkAvailability", engine::mapOf({{"supported", true}, {"localeInstalled", true}}));
    native.answer("micPermissionStatus", "authorized");
    native.answerNothing("requestSystemAudioPermission");
    native.answerWith("startRecording", [&dir](const engine::ChannelValue& args) {
        const QString id = args.value(u"sessionId").toString();
        return engine::MethodReply::success(engine::mapOf(
            {{"audioPath", dir.filePath(id + ".wav")}, {"localeId", "en-US"}, {"systemAudio", true}}));
    });
    native.answer("stopRecording",
                  engine::mapOf({{"transcript", "Ana will send the deck. Bo books the room."},
                                 {"systemAudioSilent", false}}));
    native.answer("summarize",
                  engine::mapOf({{"summary", "Deck and room."},
                                 {"actionItems", engine::ChannelList{"Send the deck", "Book the room"}},
                                 {"decisions", engine::ChannelList{}}}));
    native.answerNothing("deleteAudio");

    std::unique_ptr<ProviderContainer> container =
        await(appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache.path())}));
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    const auto find = [&](const QString& name) { return findVisibleItem(host.window.get(), name); };
    ASSERT_TRUE(waitUntil([&] { return find("day-planner-screen"); }));

    const auto recordings = container->read(meetingRecordingsDaoProvider);
    const auto orphanFailed = [&] {
        const auto orphan = await(recordings->getById(QStringLiteral("orphan")));
        return orphan && orphan->status == RecordingStatus::failed;
    };
    ASSERT_TRUE(waitUntil(orphanFailed));
    const MeetingRecording orphan = *await(recordings->getById(QStringLiteral("orphan")));
    EXPECT_EQ(orphan.errorMessage, "Recording interrupted unexpectedly, and its audio was lost.");
    EXPECT_EQ(orphan.audioPath, std::nullopt);
    // Start-up asks for system audio on its own schedule, after the orphan is settled.
    EXPECT_TRUE(waitUntil([&] { return native.methods().contains("requestSystemAudioPermission"); }));

    const auto service = container->read(meetingTranscriptionServiceProvider);
    const MeetingRecording started = await(service->startRecording(seeded.meetingId, std::nullopt));
    EXPECT_TRUE(service->capturingSystemAudio());
    clock.advance(30min);
    const MeetingRecording done = await(service->stopRecording(started.id));
    ASSERT_EQ(done.status, RecordingStatus::completed);
    EXPECT_EQ(native.lastArguments("deleteAudio"), engine::mapOf({{"audioPath", *started.audioPath}}));

    const auto meeting = await(container->read(meetingsDaoProvider)->getMeetingById(seeded.meetingId));
    ASSERT_TRUE(meeting && meeting->noteId);
    const Note note = *await(container->read(notesDaoProvider)->getNoteById(*meeting->noteId));
    EXPECT_EQ(note.projectId, seeded.projectId);
    EXPECT_EQ(note.contentPlain, "Meeting recording — Mar 4, 2026 3:15 PM\n\n"
                                 "Summary\nDeck and room.\n\n"
                                 "Action items\n• Send the deck\n• Book the room\n\n"
                                 "Transcript\nAna will send the deck. Bo books the room.");

    const ActionItemTasks added =
        await(container->read(meetingActionItemsServiceProvider)
                  ->createTasksFromActionItems(done, decodeActionItems(done.actionItems), true));
    EXPECT_EQ(added.projectIds, (std::set<std::optional<QString>>{seeded.projectId}));
    const auto db = container->read(appDatabaseProvider);
    for (const QString& title : {QStringLiteral("Send the deck"), QStringLiteral("Book the room")}) {
        auto read = [db, title](SqlConnection& c) {
            return c.select(db->tasks()).where(db->tasks().title == title).getSingleOrNull();
        };
        const std::optional<Task> task = await(db->run(std::move(read)));
        ASSERT_TRUE(task) << title.toStdString();
        EXPECT_EQ(task->projectId, seeded.projectId);
        EXPECT_TRUE(waitUntil([&] { return find("task-row-" + task->id); })) << title.toStdString();
    }
    saveScreenshot(host.window.get(), QStringLiteral("meeting-recording-today"));

    closeAppWindow(host.window);
    drainEvents();
    container.reset();
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
