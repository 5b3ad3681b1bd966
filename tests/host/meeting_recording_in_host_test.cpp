// Recording a meeting as a user does in Orvel with the real App library, offscreen: the host's engine hears
// the microphone and the other side from spoken files through PocketSphinx, the timeline's menu starts the
// recording, the editor's "Stop" transcribes it into the meeting's note, and no audio stays behind. The
// window's services are the usual ones but for the recorder's capture sources, so this runs in a process
// of its own (CMakeLists.txt).
#include "engine/protocol/meeting_transcription.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/transcription/device_permission.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_engine.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/host_window.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using host::SampleType;
using test::HostWindow;

// Runs the database helper on the app's data folder and gives back what it printed; fails the test when
// it did not succeed.
QString database(const QString& mode, const QString& value) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QProcess helper;
    helper.start(orvel::test::builtFile(QStringLiteral(ORVEL_PREPARE_DATABASE_FILE)), {folder, mode, value});
    if (!helper.waitForFinished(60000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0) {
        ADD_FAILURE() << "prepare_database " << mode.toStdString() << ": "
                      << helper.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(helper.readAllStandardOutput());
}

// Presses the item's middle the given times with the button, through the window system's queue as a
// pointer does (QTest's clicks take the application for a widget one). Flickables around it scroll it
// into view first.
void press(QQuickWindow& window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton, int times = 1) {
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        if (!content) continue;
        const qreal middle = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
        const qreal bottom = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp<qreal>(middle - view->height() / 2, 0, bottom));
    }
    test::drainEvents();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window.mapToGlobal(centre);
    // Far from the last press, so only the presses made here can make a double click.
    QTest::lastMouseTimestamp += 1000;
    for (int time = 0; time < times; ++time) {
        qt_handleMouseEvent(&window, centre, global, button, button, QEvent::MouseButtonPress, {},
                            ++QTest::lastMouseTimestamp);
        qt_handleMouseEvent(&window, centre, global, Qt::NoButton, button, QEvent::MouseButtonRelease, {},
                            ++QTest::lastMouseTimestamp);
    }
    test::drainEvents();
}

TEST(MeetingRecordingInHost, RecordFromTheMenuAndStopInTheEditorTranscribesIntoTheNote) {
    QTemporaryDir scratch;
    const QString mine = scratch.filePath(QStringLiteral("mine.caf"));
    const QString theirs = scratch.filePath(QStringLiteral("theirs.caf"));
    ASSERT_TRUE(
        test::renderSpeech({{0.5, QStringLiteral("one two three")}}, {48000, 1, SampleType::Int16}, mine));
    ASSERT_TRUE(test::renderSpeech({{3.5, QStringLiteral("four five six")}}, {44100, 2, SampleType::Float32},
                                   theirs));
    const QString meetingId = database(QStringLiteral("meeting"), QStringLiteral("Design review"));
    ASSERT_FALSE(meetingId.isEmpty());

    // Both sides at twice their speed, as a live recording takes them in.
    test::FedSourceScript micScript = test::scriptFromFile(mine, 4096, /*pace*/ 2.0);
    test::FedSourceScript systemScript = test::scriptFromFile(theirs, 4410, /*pace*/ 2.0);
    systemScript.formatOnlyOnceStarted = true;
    const auto micRecord = std::make_shared<test::FedSourceRecord>();
    const auto systemRecord = std::make_shared<test::FedSourceRecord>();
    const auto engine = std::make_shared<host::TranscriptionEngine>(
        host::pocketSphinxRecognizer(host::installedSpeechModelDirectory()),
        QDBusConnection(QStringLiteral("none")), QDBusConnection(QStringLiteral("none")),
        host::nullLocalModel(),
        host::CaptureDevices{test::fedSource(micScript, micRecord),
                             test::fedSource(systemScript, systemRecord), host::desktopDevicePermission(),
                             host::desktopDevicePermission()});
    std::vector<host::HostServiceEntry> services = host::hostServices();
    const QString transcription = protocol::meeting_transcription::name.toString();
    for (host::HostServiceEntry& entry : services)
        if (entry.name == transcription)
            entry.create =
                [engine](const host::ServiceContext& context) -> std::unique_ptr<host::HostService> {
                return std::make_unique<host::MeetingTranscriptionService>(context,
                                                                           host::engineTranscriber(engine));
            };

    host::MainWindow& window = HostWindow::window(services);
    const auto find = [&](const QString& name) { return test::findVisibleItem(&window, name); };
    const QString cardName = QStringLiteral("timeline-meeting-card-") + meetingId;
    ASSERT_TRUE(test::waitUntil([&] { return find(cardName) != nullptr; }, 30000));

    press(window, find(cardName), Qt::RightButton);
    ASSERT_TRUE(test::waitUntil([&] { return find(QStringLiteral("attendance-menu-record")) != nullptr; }));
    press(window, find(QStringLiteral("attendance-menu-record")));
    ASSERT_TRUE(test::waitUntil([&] { return engine->hasLiveRecording(); }, 15000));
    ASSERT_TRUE(test::waitUntil([&] { return test::showingPopups(&window).isEmpty(); }));

    press(window, find(cardName), Qt::LeftButton, 2);
    ASSERT_TRUE(
        test::waitUntil([&] { return find(QStringLiteral("recording-stop-button")) != nullptr; }, 15000));
    // Everything said has been heard before the user stops.
    ASSERT_TRUE(test::waitUntil([&] { return micRecord->finished && systemRecord->finished; }, 30000));
    test::letTheRecordingTakeItsAudio();
    press(window, find(QStringLiteral("recording-stop-button")));
    ASSERT_TRUE(
        test::waitUntil([&] { return find(QStringLiteral("recording-completed")) != nullptr; }, 120000));
    test::saveScreenshot(&window, QStringLiteral("meeting-recording-in-host"));

    QQuickItem* stored = find(QStringLiteral("recording-stored-note"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->property("text").toString(),
              "Summary unavailable: This computer does not support the on-device model.");
    // The note holds the recording's block: its heading, then the transcript, the microphone as "Me" and
    // the other side as "Them", in the order they spoke.
    const QString note = database(QStringLiteral("meeting-note"), meetingId);
    const QStringList blocks = note.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 2) << note.toStdString();
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("Meeting recording — "))) << note.toStdString();
    const QStringList lines = blocks[1].split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << note.toStdString();
    EXPECT_EQ(lines[0], "Transcript");
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Me: "))) << note.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("Them: "))) << note.toStdString();
    // Each side was heard: the words themselves are the recognizer's to get right, and its own tests
    // hold it to them.
    for (const QString& line : lines.mid(1))
        EXPECT_FALSE(line.section(QLatin1String(": "), 1).trimmed().isEmpty()) << note.toStdString();

    // The audio goes once the transcript is in the note.
    const QDir recordings(host::recordingsDirectory());
    EXPECT_TRUE(test::waitUntil([&] { return recordings.entryList(QDir::Files).isEmpty(); }, 15000))
        << recordings.entryList(QDir::Files).join(' ').toStdString();
}

} // namespace
} // namespace orvel
