// The channel contracts: what one side encodes, the other decodes to the same thing, and arguments a peer
// gets wrong read the way each contract says.
#include "engine/protocol/activity.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/join_overlay.h"
#include "engine/protocol/meeting_transcription.h"
#include "engine/protocol/note_drop.h"
#include "engine/protocol/nudges.h"
#include "engine/protocol/presence.h"
#include "engine/protocol/quick_capture.h"
#include "engine/protocol/sleep.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelTypeError;
using engine::ChannelValue;
using engine::mapOf;
using namespace protocol;

TEST(Protocol, WhatOneSideEncodesTheOtherDecodes) {
    const activity::Reading reading{"Terminal", "org.gnome.Terminal", "/home/me/orvel", std::nullopt};
    EXPECT_EQ(activity::decodeReading(activity::encodeReading(reading)), reading);
    EXPECT_EQ(presence::decodePresence(presence::encodePresence(presence::Presence{0.25, true})),
              (presence::Presence{0.25, true}));
    EXPECT_EQ(sleep::decodeLastSleep(sleep::encodeLastSleep(1736150400123)), 1736150400123);
    const nudges::Notification away{"away-prompt", "Still there?", "You stepped away at 10:05.",
                                    std::nullopt};
    EXPECT_EQ(nudges::decodeNotification(nudges::encodeNotification(away)), away);
    EXPECT_EQ(nudges::decodeWithdraw(nudges::encodeWithdraw("away-prompt")), "away-prompt");
    const quick_capture::CapturePayload press{true, "https://example.com/a", "A page", "org.mozilla.firefox",
                                              false};
    EXPECT_EQ(quick_capture::decodeCapturePayload(quick_capture::encodeCapturePayload(press)), press);
    const companion::Outcome outcome{true, "Timer started", false};
    EXPECT_EQ(companion::decodeOutcome(companion::encodeOutcome(outcome)), outcome);
    const std::vector<companion::TaskRef> tasks{{"t1", "Write", "Orvel"}, {"t2", "Read", std::nullopt}};
    EXPECT_EQ(companion::decodeTasks(companion::encodeTasks(tasks)), tasks);
    const companion::TaskQuery query{"rev", QStringList{"t1"}};
    EXPECT_EQ(companion::decodeTaskQuery(companion::encodeTaskQuery(query)), query);
    const join_overlay::Card card{
        "m1@1736150400", "m1",    1736150400000, "Standup", "9:00 AM", "https://meet.google.com/abc",
        "Google Meet",   "Orvel", "#2D7DA0",     "Maybe"};
    const join_overlay::Cards cards{true, false, {card, join_overlay::Card{}}};
    EXPECT_EQ(join_overlay::decodeCards(join_overlay::encodeCards(cards)), cards);
    EXPECT_EQ(join_overlay::decodeKey(join_overlay::encodeKey("m1@1")), "m1@1");
    EXPECT_EQ(join_overlay::decodeError(join_overlay::encodeError("m1@1", "No link")),
              (join_overlay::CardError{"m1@1", "No link"}));
    EXPECT_EQ(join_overlay::decodeRecording(join_overlay::encodeRecording("m1@1", true)),
              (join_overlay::CardRecording{"m1@1", true}));
    EXPECT_EQ(join_overlay::decodeRecordToggle(join_overlay::encodeRecordToggle({"m1@1", false})),
              (join_overlay::RecordToggle{"m1@1", false}));
    namespace mt = meeting_transcription;
    EXPECT_EQ(mt::decodeCapability(mt::encodeCapability({true, false, "en-US"})),
              (mt::Capability{true, false, "en-US"}));
    EXPECT_EQ(mt::decodeStarted(mt::encodeStarted({"/r/s1.wav", "en-US", true})),
              (mt::Started{"/r/s1.wav", "en-US", true}));
    EXPECT_EQ(mt::decodeStopped(mt::encodeStopped({"Me: hi", true})), (mt::Stopped{"Me: hi", true}));
    EXPECT_EQ(mt::decodeSummary(mt::encodeSummary({"Agreed.", {"Send notes"}, {"Ship"}})),
              (mt::Summary{"Agreed.", {"Send notes"}, {"Ship"}}));
    EXPECT_EQ(mt::decodeVolatileTranscript(mt::encodeVolatileTranscript({"s1", "Hel"})),
              (mt::VolatileTranscript{"s1", "Hel"}));
    EXPECT_EQ(mt::decodeSession(mt::encodeSession("s1")), "s1");
    EXPECT_EQ(mt::decodeRetry(mt::encodeRetry("/r/s1.wav", "en-US")), (mt::Retry{"/r/s1.wav", "en-US"}));
    EXPECT_EQ(mt::decodeAudio(mt::encodeAudio("/r/s1.wav")), "/r/s1.wav");
    EXPECT_EQ(mt::decodeTranscript(mt::encodeTranscript("Hello.")), "Hello.");
    EXPECT_EQ(note_drop::decodePoint(note_drop::encodePoint({12.5, 40})), QPointF(12.5, 40));
}

TEST(Protocol, OptionalKeysAreLeftOutRatherThanSentAsNull) {
    EXPECT_EQ(activity::encodeReading(activity::Reading{"Orvel", "com.halvenor.orvel", {}, {}}),
              mapOf({{"app", "Orvel"}, {"bundleId", "com.halvenor.orvel"}}));
    EXPECT_EQ(quick_capture::encodeCapturePayload({}), mapOf({{"willRestorePrevious", false}}));
    EXPECT_EQ(companion::encodeTaskQuery({}), mapOf({}));
    // The card map is the exception: every key is there, a missing value null.
    EXPECT_EQ(join_overlay::encodeCard({}).toMap().size(), 10u);
    EXPECT_EQ(join_overlay::encodeCard({}).value(u"rsvpLabel"), ChannelValue());
}

TEST(Protocol, ArgumentsAPeerGetsWrongReadAsTheContractSays) {
    // Not a map: the neutral reading.
    EXPECT_EQ(nudges::decodeNotification("post"), (nudges::Notification{}));
    EXPECT_EQ(nudges::decodeWithdraw(ChannelValue()), std::nullopt);
    EXPECT_EQ(companion::decodeTaskQuery(7), (companion::TaskQuery{}));
    EXPECT_EQ(quick_capture::decodeCapturePayload(true),
              (quick_capture::CapturePayload{.willRestorePrevious = true}));
    EXPECT_EQ(note_drop::decodePoint("here"), QPointF(-1, -1));
    EXPECT_EQ(meeting_transcription::decodeSession(engine::ChannelList{}), std::nullopt);
    // Values of another kind.
    EXPECT_EQ(companion::decodeTaskQuery(mapOf({{"ids", "t1"}})).ids, std::nullopt);
    EXPECT_EQ(meeting_transcription::decodeRetry(mapOf({{"audioPath", "/r/a.wav"}, {"localeId", 1}})),
              std::nullopt);
    EXPECT_EQ(note_drop::decodePoint(mapOf({{"x", "1"}, {"y", 2}})), QPointF(-1, 2));
    EXPECT_EQ(activity::decodeReading(mapOf({{"app", "Files"}, {"bundleId", ""}})), std::nullopt);
    EXPECT_EQ(presence::decodePresence(mapOf({{"idleSeconds", "3"}})), std::nullopt);
    EXPECT_THROW(activity::decodeReading(mapOf({{"app", "A"}, {"bundleId", "a"}, {"url", 3}})),
                 ChannelTypeError);
    EXPECT_THROW(join_overlay::decodeRecordToggle("m1@1"), ChannelTypeError);
    EXPECT_EQ(join_overlay::decodeRecordToggle(mapOf({{"key", "m1@1"}})), std::nullopt);
    EXPECT_THROW(sleep::decodeLastSleep(1.5), ChannelTypeError);
}

} // namespace
} // namespace orvel
