// Recording a meeting as a user does in the running app, with a native recorder that transcribes standing
// in: the editor's panel hints how to record, the timeline's menu starts the recording, the panel ticks,
// its "Stop" transcribes into the meeting's note, and a recording still running at its meeting's end is
// asked about.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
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
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

// Two meetings of today, made in the app: a design review from 9:00 and a retro from 9:20.
std::pair<QString, QString> meetingRecordingPanelSeed(const QString& directory) {
    AppDatabase db([directory] { return directory; });
    const QString review = genId();
    const QString retro = genId();
    auto first = MeetingsCompanion::insert(QStringLiteral("Design review"), local(2026, 3, 4, 9, 0).toUTC(),
                                           local(2026, 3, 4, 9, 30).toUTC());
    first.id = review;
    auto second = MeetingsCompanion::insert(QStringLiteral("Retro"), local(2026, 3, 4, 9, 20).toUTC(),
                                            local(2026, 3, 4, 9, 40).toUTC());
    second.id = retro;
    await(db.transaction([&db, first, second](SqlConnection& c) {
        c.insert(db.meetings(), first);
        c.insert(db.meetings(), second);
    }));
    return {review, retro};
}

} // namespace

TEST(MeetingRecordingPanelInApp, RecordFromTheMenuStopFromThePanelAndBeAskedAtTheMeetingsEnd) {
    ScopedTimeZone zone("Europe/Berlin");
    TestClock clock(local(2026, 3, 4, 9, 15));
    ScopedClock installed(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};
    const auto [review, retro] = meetingRecordingPanelSeed(dir.path());

    InAppHost host(dir.path(), QSize(1280, 860));
    FakeNativeChannel native(host.pair.first(), u"meeting_transcription");
    native.answer("checkAvailability", engine::mapOf({{"supported", true}, {"localeInstalled", true}}));
    native.answer("micPermissionStatus", "authorized");
    native.answerNothing("requestSystemAudioPermission");
    native.answerWith("startRecording", [&dir](const engine::ChannelValue& args) {
        const QString id = args.value(u"sessionId").toString();
        return engine::MethodReply::success(engine::mapOf(
            {{"audioPath", dir.filePath(id + ".wav")}, {"localeId", "en-US"}, {"systemAudio", true}}));
    });
    native.hold("stopRecording");
    native.answer("summarize", engine::mapOf({{"summary", "Ship on Friday."},
                                              {"actionItems", engine::ChannelList{"Send the deck"}},
                                              {"decisions", engine::ChannelList{}}}));
    native.answerNothing("deleteAudio");

    std::unique_ptr<ProviderContainer> container =
        await(appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache.path())}));
    ASSERT_TRUE(container && host.window && host.error.isEmpty()) << host.error.toStdString();
    QQuickWindow* window = host.window.get();
    const auto find = [&](const QString& name) { return findVisibleItem(window, name); };
    const auto settled = [&] { return showingPopups(window).isEmpty(); };
    const auto card = [&](const QString& meetingId) { return find("timeline-meeting-card-" + meetingId); };
    const auto openEditor = [&](const QString& meetingId) {
        QQuickItem* item = card(meetingId);
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseDClick(window, Qt::LeftButton, {}, centre.toPoint());
        ASSERT_TRUE(waitUntil([&] { return find("meeting-editor-done"); }));
    };
    const auto closeEditor = [&] {
        clickCentre(window, find("meeting-editor-done"));
        ASSERT_TRUE(waitUntil(settled));
    };
    const auto starts = [&] {
        return std::count_if(native.calls().begin(), native.calls().end(),
                             [](const FakeNativeChannel::Call& c) { return c.method == u"startRecording"; });
    };
    const auto recordFromMenu = [&](const QString& meetingId) {
        clickCentre(window, card(meetingId), Qt::RightButton);
        ASSERT_TRUE(waitUntil([&] { return find("attendance-menu-record"); }));
        const auto before = starts();
        clickCentre(window, find("attendance-menu-record"));
        ASSERT_TRUE(waitUntil([&] { return starts() == before + 1; }));
        ASSERT_TRUE(waitUntil(settled));
    };
    ASSERT_TRUE(waitUntil([&] { return card(review) && card(retro); }));

    // Nothing recorded yet: the panel says how to record.
    openEditor(review);
    ASSERT_TRUE(waitUntil([&] { return find("recording-idle-hint"); }));
    saveScreenshot(window, QStringLiteral("meeting-recording-panel-idle"));
    closeEditor();

    // "Record meeting" from the timeline's menu; the editor then shows the recording, ticking.
    recordFromMenu(review);
    openEditor(review);
    ASSERT_TRUE(waitUntil([&] { return find("recording-elapsed-time"); }));
    const QString before = find("recording-elapsed-time")->property("text").toString();
    clock.advance(2s);
    ASSERT_TRUE(
        waitUntil([&] { return find("recording-elapsed-time")->property("text").toString() != before; }));
    EXPECT_EQ(find("recording-elapsed-time")->property("text").toString(), "00:02");
    saveScreenshot(window, QStringLiteral("meeting-recording-panel-recording"));

    // "Stop": transcribing while the recorder works, then ready, the transcript in the meeting's note.
    clickCentre(window, find("recording-stop-button"));
    ASSERT_TRUE(waitUntil([&] { return find("recording-processing"); }));
    ASSERT_TRUE(native.release("stopRecording", engine::MethodReply::success(engine::mapOf(
                                                    {{"transcript", "We ship on Friday. I send the deck."},
                                                     {"systemAudioSilent", false}}))));
    ASSERT_TRUE(waitUntil([&] { return find("recording-completed"); }));
    EXPECT_TRUE(find("recording-item-text-0"));
    const auto meeting = await(container->read(meetingsDaoProvider)->getMeetingById(review));
    ASSERT_TRUE(meeting && meeting->noteId);
    const auto note = await(container->read(notesDaoProvider)->getNoteById(*meeting->noteId));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->contentPlain, "Meeting recording — Mar 4, 2026 9:15 AM\n\n"
                                  "Summary\nShip on Friday.\n\n"
                                  "Action items\n• Send the deck\n\n"
                                  "Transcript\nWe ship on Friday. I send the deck.");
    saveScreenshot(window, QStringLiteral("meeting-recording-panel-ready"));
    closeEditor();

    // A second recording, of the retro, is asked about when the retro is due to end.
    recordFromMenu(retro);
    ASSERT_TRUE(waitUntil([&] { return find("recording-elapsed"); }));
    drainEvents();
    clock.set(local(2026, 3, 4, 9, 39, 59));
    drainEvents();
    EXPECT_FALSE(find("recording-end-title"));
    clock.set(local(2026, 3, 4, 9, 40));
    ASSERT_TRUE(waitUntil([&] { return find("recording-end-title"); }));
    saveScreenshot(window, QStringLiteral("meeting-recording-end-prompt"));
    clickCentre(window, find("recording-end-stop"));
    ASSERT_TRUE(waitUntil([&] { return native.heldCount("stopRecording") == 1; }));
    ASSERT_TRUE(waitUntil(settled));
    native.release("stopRecording", engine::MethodReply::success(
                                        engine::mapOf({{"transcript", ""}, {"systemAudioSilent", false}})));

    closeAppWindow(host.window);
    drainEvents();
    container.reset();
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
