// The host's services as Orvel starts them, answering the real App library's end of every channel.
#include "engine/protocol/activity.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/join_overlay.h"
#include "engine/protocol/meeting_transcription.h"
#include "engine/protocol/note_drop.h"
#include "engine/protocol/nudges.h"
#include "engine/protocol/on_device_decisions.h"
#include "engine/protocol/presence.h"
#include "engine/protocol/quick_capture.h"
#include "engine/protocol/sleep.h"
#include "host/note_drop/note_drop_service.h"
#include "tests/host/host_window.h"

#include <QSet>
#include <gtest/gtest.h>
#include <span>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::MethodReply;
using test::HostWindow;

ChannelValue successOf(const MethodReply& reply, const char* what) {
    EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
        << what << ": " << reply.error.code.toStdString() << " " << reply.error.message.toStdString();
    return reply.value;
}

TEST(HostServices, AreCreatedOnceEachInStartUpOrder) {
    const QStringList expected{"sleep",
                               "join_overlay",
                               "note_drop",
                               "quick_capture",
                               "meeting_transcription",
                               "on_device_decisions",
                               "nudges",
                               "presence",
                               "activity",
                               "companion",
                               "capture_panel",
                               "menu_bar_companion",
                               "command_line"};
    EXPECT_EQ(HostWindow::window().serviceNames(), expected);
}

// One call of every channel, its arguments and its answer going through the channel's contract.
TEST(HostServices, AnswerOneCallOfEveryChannelThroughItsContract) {
    using namespace protocol;
    const auto ask = [](const QString& channel, QStringView method, ChannelValue arguments = {}) {
        return HostWindow::call(channel, method, std::move(arguments));
    };

    EXPECT_EQ(activity::decodeReading(successOf(ask(activity::channelName(), activity::read), "activity")),
              std::nullopt);
    // Offscreen, with no logind or screen saver on the bus: not idle and not locked.
    EXPECT_EQ(
        presence::decodePresence(successOf(ask(presence::channelName(), presence::getPresence), "presence")),
        (presence::Presence{0.0, false}));
    // Null, or the last sleep in this machine's journal.
    EXPECT_NO_THROW(
        sleep::decodeLastSleep(successOf(ask(sleep::channelName(), sleep::getLastSleepTime), "sleep")));
    EXPECT_EQ(successOf(ask(nudges::channelName(), nudges::post,
                            nudges::encodeNotification({"overEstimate|t1|2025-01-06 00:00:00.000", "Over",
                                                        "Past its estimate", "today"})),
                        "nudges"),
              ChannelValue(false)); // not posted: nowhere to post it
    EXPECT_EQ(
        successOf(ask(quick_capture::channelName(), quick_capture::getRegistrationStatus), "quick_capture"),
        ChannelValue(false));
    EXPECT_EQ(
        successOf(ask(companion::channelName(), companion::update,
                      engine::mapOf({{"tasks", companion::encodeTasks({{"t1", "Write", std::nullopt}})}})),
                  "companion"),
        ChannelValue());
    join_overlay::Card card;
    card.key = "m1@1736150400";
    card.title = "Standup";
    EXPECT_EQ(successOf(ask(join_overlay::channelName(), join_overlay::show,
                            join_overlay::encodeCards({false, true, {card}})),
                        "join_overlay"),
              ChannelValue());
    // Every key, whether or not this machine has the speech model.
    EXPECT_TRUE(
        meeting_transcription::decodeCapability(
            successOf(ask(meeting_transcription::channelName(), meeting_transcription::checkAvailability),
                      "meeting_transcription"))
            .localeId.has_value());
    // No on-device model runs here.
    EXPECT_EQ(successOf(ask(on_device_decisions::channelName(), on_device_decisions::availability),
                        "on_device_decisions"),
              ChannelValue("deviceNotEligible"));

    auto* noteDrop =
        dynamic_cast<host::NoteDropService*>(HostWindow::window().service(note_drop::name.toString()));
    ASSERT_NE(noteDrop, nullptr);
    EXPECT_EQ(successOf(ask(note_drop::channelName(), note_drop::setActive, true), "note_drop"),
              ChannelValue());
    EXPECT_TRUE(noteDrop->isActive());
    EXPECT_EQ(successOf(ask(note_drop::channelName(), note_drop::setActive, false), "note_drop"),
              ChannelValue());
    EXPECT_FALSE(noteDrop->isActive());
}

// Every method the library calls is answered, so no client is left with "no handler": recording on a
// machine without a microphone fails with its reason, and a summary is refused as no on-device model runs
// here.
TEST(HostServices, AnswerEveryMethodTheLibraryCalls) {
    using namespace protocol;
    struct Channel {
        QString name;
        std::span<const QStringView> methods;
    };
    const std::vector<Channel> channels{
        {activity::channelName(), activity::libraryCalls},
        {presence::channelName(), presence::libraryCalls},
        {sleep::channelName(), sleep::libraryCalls},
        {nudges::channelName(), nudges::libraryCalls},
        {quick_capture::channelName(), quick_capture::libraryCalls},
        {companion::channelName(), companion::libraryCalls},
        {join_overlay::channelName(), join_overlay::libraryCalls},
        {meeting_transcription::channelName(), meeting_transcription::libraryCalls},
        {note_drop::channelName(), note_drop::libraryCalls},
    };
    namespace mt = meeting_transcription;
    const QSet<QString> needRecording{mt::downloadLocale.toString(), mt::startRecording.toString(),
                                      mt::stopRecording.toString(), mt::retryTranscription.toString()};
    for (const Channel& channel : channels) {
        for (QStringView method : channel.methods) {
            const bool recording =
                channel.name == mt::channelName() && needRecording.contains(method.toString());
            // The arguments the library sends, so the answer is the one it gets.
            const ChannelValue arguments = engine::mapOf({{"sessionId", "s1"},
                                                          {"audioPath", "/r/s1.wav"},
                                                          {"localeId", "en-US"},
                                                          {"transcript", "Hello."},
                                                          {"id", "away-prompt"},
                                                          {"title", "Away?"},
                                                          {"body", "Were you away?"},
                                                          {"key", "m1@1"},
                                                          {"cards", engine::ChannelList{}}});
            const MethodReply reply = HostWindow::call(channel.name, method, arguments);
            if (channel.name == mt::channelName() && method == mt::summarize) {
                EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
                EXPECT_EQ(reply.error.code, "summaryUnavailable");
                continue;
            }
            if (recording) {
                EXPECT_NE(reply.kind, MethodReply::Kind::NotImplemented) << method.toString().toStdString();
                continue;
            }
            EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
                << channel.name.toStdString() << " " << method.toString().toStdString() << ": "
                << reply.error.code.toStdString();
        }
    }
}

TEST(HostServices, LeaveMethodsOutsideTheContractNotImplemented) {
    EXPECT_EQ(HostWindow::call(protocol::presence::channelName(), u"getWeather").kind,
              MethodReply::Kind::NotImplemented);
}

} // namespace
} // namespace orvel
