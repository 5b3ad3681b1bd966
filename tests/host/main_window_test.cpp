// The main window's start-up list with the real App library, and bringing the window forward. That closing
// it ends the run is host.StartsRendersAndQuits: quitting here would take the App library down for the
// tests after.
#include "engine/protocol/meeting_transcription.h"
#include "host/main_window.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/note_drop/note_drop_service.h"
#include "host/quick_capture/capture_panel.h"
#include "tests/host/host_window.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvel {
namespace {

using engine::MethodReply;
using test::HostWindow;

TEST(MainWindow, RunsEveryStartUpStepOnceInOrder) {
    const host::MainWindow& window = HostWindow::window();
    EXPECT_EQ(window.startUpSteps(),
              (QStringList{"sleep", "join_overlay", "note_drop", "quick_capture", "meeting_transcription",
                           "on_device_decisions", "nudges", "presence", "activity", "companion",
                           "capture_panel", "menu_bar_companion", "capture_elsewhere", "command_line"}));
    EXPECT_NE(dynamic_cast<host::NoteDropService*>(window.service("note_drop")), nullptr);
    EXPECT_NE(dynamic_cast<host::MeetingTranscriptionService*>(window.service("meeting_transcription")),
              nullptr);
    // The engine renders further views, so the capture panel is there; deciding where capture opens is a
    // step of wiring only.
    EXPECT_NE(dynamic_cast<host::CapturePanel*>(window.service("capture_panel")), nullptr);
    EXPECT_FALSE(window.serviceNames().contains("capture_elsewhere"));
}

// The transcription slot holds the recording engine: it checks arguments at once, knows no recording the
// library did not start, and needs no permission prompt on this desktop.
TEST(MainWindow, TranscriptionAnswersFromTheRecordingEngine) {
    namespace mt = protocol::meeting_transcription;
    const MethodReply refused =
        HostWindow::call(mt::channelName(), mt::startRecording, engine::mapOf({{"sessionId", "../x"}}));
    ASSERT_EQ(refused.kind, MethodReply::Kind::Error);
    EXPECT_EQ(refused.error.code, "invalidArgs");
    const MethodReply stopped =
        HostWindow::call(mt::channelName(), mt::stopRecording, engine::mapOf({{"sessionId", "s1"}}));
    ASSERT_EQ(stopped.kind, MethodReply::Kind::Error);
    EXPECT_EQ(stopped.error.code, "noSession");
    EXPECT_EQ(HostWindow::call(mt::channelName(), u"transcribeFaster").kind,
              MethodReply::Kind::NotImplemented);
    const MethodReply status = HostWindow::call(mt::channelName(), mt::micPermissionStatus);
    ASSERT_EQ(status.kind, MethodReply::Kind::Success);
    EXPECT_EQ(status.value, engine::ChannelValue(mt::authorized.toString()));
}

TEST(MainWindow, BringForwardUnminimisesKeepsMaximisedAndFocuses) {
    host::MainWindow window;
    window.show();
    window.setWindowStates(Qt::WindowMaximized | Qt::WindowMinimized);
    window.bringForward();
    EXPECT_EQ(window.windowStates(), Qt::WindowMaximized);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return window.isActive(); }));

    window.hide();
    window.bringForward();
    EXPECT_TRUE(window.isVisible());
}

// What the services are given to bring the window forward, as a notification tap would, and that it does
// nothing once the window is gone.
TEST(MainWindow, GivesServicesABringForwardThatOutlivesNoWindow) {
    std::function<void()> bringForward;
    engine::MessengerPair pair;
    auto window = std::make_unique<host::MainWindow>();
    window->startServices(pair.first(), {{"tap", [&bringForward](const host::ServiceContext& context) {
                                              bringForward = context.bringForward;
                                              return std::unique_ptr<host::HostService>();
                                          }}});
    ASSERT_TRUE(bringForward);
    window->show();
    window->setWindowStates(Qt::WindowMinimized);
    bringForward();
    EXPECT_EQ(window->windowStates(), Qt::WindowNoState);

    window.reset();
    bringForward();
}

} // namespace
} // namespace orvel
