// The recording panel's rows, the remove question and the meeting-end question on screen, in light and
// dark, without a QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/router/root_navigator.h"
#include "app/core/theme/theme.h"
#include "app/features/meeting_recording/meeting_recording_control_model.h"
#include "tests/app/features/meeting_recording/recording_fakes.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.MeetingRecording

ApplicationWindow {
    id: root

    width: 1000
    height: 900
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator
    property var meetings: []

    SnackBarMessenger { id: hostMessenger }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 24
        columns: 2
        columnSpacing: 24
        rowSpacing: 16

        Repeater {
            model: root.meetings

            Rectangle {
                required property var modelData

                color: Theme.palette.surface
                radius: 12
                Layout.preferredWidth: 440
                Layout.preferredHeight: panel.implicitHeight + 24
                Layout.alignment: Qt.AlignTop

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12

                    MeetingRecordingControl {
                        id: panel

                        objectName: "panel-" + parent.parent.modelData
                        meetingId: parent.parent.modelData
                        messenger: hostMessenger
                    }
                }
            }
        }
    }

    SnackBarHost { messenger: hostMessenger }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

QCoro::Task<void> showDialog(std::shared_ptr<RootNavigator> navigator, QmlComponentName dialog) {
    co_await navigator->show(dialog);
}

class RecordingView : public RecordingFakesFixture {
protected:
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void TearDown() override {
        const auto navigator = container.read(rootNavigatorKey);
        navigator->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    void show(const QStringList& meetings) {
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
                               {{"navigator", QVariant::fromValue(container.read(rootNavigatorKey).get())},
                                {"meetings", meetings}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        theme->setAnimated(false);
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    MeetingRecordingControlModel* panel(const QString& meetingId) const {
        QQuickItem* item = findVisibleItem(window.get(), QStringLiteral("panel-") + meetingId);
        return item ? item->property("model").value<MeetingRecordingControlModel*>() : nullptr;
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    void screenshot(const QString& name) {
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }
    QObject* openDialog(const QString& name) {
        QObject* popup = nullptr;
        waitUntil([&] {
            QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
            popup = loader ? loader->property("item").value<QObject*>() : nullptr;
            return popup && popup->property("opened").toBool();
        });
        drainEvents();
        return popup;
    }
};

} // namespace

TEST_F(RecordingView, EveryRowAndBothQuestionsDrawInBothThemes) {
    const QString idle = addMeeting(clock.now());
    const QString recording = addMeeting(clock.now());
    const QString processing = addMeeting(clock.now());
    const QString failed = addMeeting(clock.now());
    const QString completed = addMeeting(clock.now());
    const MeetingRecording live =
        addSession(recording, [&](auto& r) { r.startedAt = clock.now().addSecs(-754); });
    addSession(processing, [](auto& r) { r.status = RecordingStatus::processing; });
    addSession(failed, [](auto& r) {
        r.status = RecordingStatus::failed;
        r.audioPath = QStringLiteral("/tmp/rec.wav");
        r.errorMessage = QStringLiteral("Transcription failed: the recorder stopped answering.");
    });
    const MeetingRecording done = addSession(completed, [](auto& r) {
        r.status = RecordingStatus::completed;
        r.actionItems = QStringLiteral("[\"Send the deck to the board\", \"Ana books the room\"]");
        r.errorMessage = QStringLiteral("Summary unavailable: the model is not ready.");
    });
    service->silentSession = done.id;
    triage->verdicts.insert(QStringLiteral("Ana books the room"), {0.9, 0.1});

    ASSERT_NO_FATAL_FAILURE(show({idle, recording, processing, failed, completed}));
    ASSERT_TRUE(waitUntil([&] { return panel(completed) && panel(completed)->rowName() == "completed"; }));
    service->live.add(
        {live.id, QStringLiteral("…and then we ship the deck on Friday, unless legal needs another "
                                 "pass at the wording of the second section")});
    panel(completed)->addItem(1);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("recording-item-wait-1")); }));
    EXPECT_TRUE(find(QStringLiteral("recording-idle-hint")));
    EXPECT_TRUE(find(QStringLiteral("recording-retry")));
    EXPECT_TRUE(find(QStringLiteral("recording-silent-audio")));
    EXPECT_EQ(find(QStringLiteral("recording-elapsed-time"))->property("text"), "12:34");
    EXPECT_TRUE(find(QStringLiteral("recording-live-line")));

    const auto navigator = container.read(rootNavigatorKey);
    const auto ask = [&](const QString& name) {
        runDetached(showDialog(navigator, QmlComponentName{QStringLiteral("Orvel.MeetingRecording"), name}),
                    name);
        return openDialog(name);
    };
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        screenshot(QStringLiteral("recording-panel-rows") + suffix);

        ASSERT_TRUE(ask(QStringLiteral("RemoveRecordingDialog")));
        EXPECT_EQ(find(QStringLiteral("remove-recording-title"))->property("text"), "Remove this recording?");
        EXPECT_TRUE(find(QStringLiteral("remove-recording-keep")));
        screenshot(QStringLiteral("recording-remove-dialog") + suffix);
        navigator->close(navigator->idOf(QStringLiteral("RemoveRecordingDialog")));
        drainEvents();

        ASSERT_TRUE(ask(QStringLiteral("RecordingEndDialog")));
        EXPECT_EQ(find(QStringLiteral("recording-end-title"))->property("text"), "Meeting time is up");
        screenshot(QStringLiteral("recording-end-dialog") + suffix);
        navigator->close(navigator->idOf(QStringLiteral("RecordingEndDialog")));
        drainEvents();
    }
}

TEST_F(RecordingView, TheDownloadRowAndItsProgress) {
    service->capability = {true, false};
    const QString meeting = addMeeting(clock.now());
    ASSERT_NO_FATAL_FAILURE(show({meeting}));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("recording-download")); }));
    EXPECT_TRUE(find(QStringLiteral("recording-download-hint")));
    EXPECT_FALSE(find(QStringLiteral("recording-idle-hint")));

    // Held until the test lets the download finish, so the running row can be seen.
    engine::Completion<bool> download;
    service->heldDownload = download;
    panel(meeting)->download();
    drainEvents();
    EXPECT_TRUE(find(QStringLiteral("recording-download-indeterminate")));
    service->progress.add(0.4);
    drainEvents();
    EXPECT_FALSE(find(QStringLiteral("recording-download-indeterminate")));
    EXPECT_TRUE(find(QStringLiteral("recording-download-progress")));
    screenshot(QStringLiteral("recording-panel-downloading"));
    download.resolve(true);
    drainEvents();
    EXPECT_FALSE(panel(meeting)->downloading());
}
