#include "app/core/recording/meeting_transcription_service.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;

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
        ProviderContainer container({binaryMessengerProvider.overrideWithValue(&pair.second())});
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
