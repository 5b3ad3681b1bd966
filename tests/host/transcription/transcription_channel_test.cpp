// The meeting-transcription channel's host end over one engine, played from the library's end with raw
// calls: what is answered at once, the replies' shapes, how failures become codes, and deleting audio.
#include "engine/method_channel.h"
#include "engine/protocol/meeting_transcription.h"
#include "host/clock/host_clock.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/transcription/transcription_engine.h"
#include "tests/host/fakes/fed_audio_source.h"
#include "tests/host/fakes/scripted_recognizer.h"
#include "tests/host/transcription/capture_audio.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/test_support.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace meeting_transcription_contract = protocol::meeting_transcription;
using engine::ChannelValue;
using engine::MethodReply;
using host::AudioFormat;
using host::SampleType;

QDBusConnection transcriptionChannelNoBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

class TranscriptionChannel : public ::testing::Test {
protected:
    TranscriptionChannel() {
        recognizer->streams = true;
        recognizer->streamFinals = {test::finalResult(QStringLiteral("hello there"), {0.5})};
        const AudioFormat format{16000, 1, SampleType::Int16};
        mic.format = format;
        for (int index = 0; index < 4; ++index)
            mic.buffers.push_back(test::pcmOf(format, test::rampSamples(1600, 1, index * 1600)));
        system.format = {48000, 2, SampleType::Float32};
        system.formatOnlyOnceStarted = true;
    }

    void startService() {
        engine = std::make_shared<host::TranscriptionEngine>(
            recognizer, transcriptionChannelNoBus(), transcriptionChannelNoBus(), host::nullLocalModel(),
            host::CaptureDevices{test::fedSource(mic, micRecord), test::fedSource(system, systemRecord),
                                 host::desktopDevicePermission(), host::desktopDevicePermission()});
        service =
            std::make_unique<host::MeetingTranscriptionService>(context, host::engineTranscriber(engine));
        library.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            received.emplace_back(call.method, call.arguments);
            result.success();
        });
    }

    MethodReply call(QStringView method, ChannelValue arguments = {}) {
        return test::await(library.call(method.toString(), std::move(arguments)));
    }

    test::OwnDataFolder data;
    std::shared_ptr<test::ScriptedRecognizer> recognizer = std::make_shared<test::ScriptedRecognizer>();
    test::FedSourceScript mic;
    test::FedSourceScript system;
    std::shared_ptr<test::FedSourceRecord> micRecord = std::make_shared<test::FedSourceRecord>();
    std::shared_ptr<test::FedSourceRecord> systemRecord = std::make_shared<test::FedSourceRecord>();
    engine::MessengerPair pair;
    host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    engine::MethodChannel library{pair.second(), meeting_transcription_contract::channelName()};
    std::shared_ptr<host::TranscriptionEngine> engine;
    std::unique_ptr<host::MeetingTranscriptionService> service;
    std::vector<std::pair<QString, ChannelValue>> received;
};

// Every key of a map reply, present and non-null.
void expectEveryKey(const MethodReply& reply, std::initializer_list<QStringView> keys, const char* what) {
    ASSERT_EQ(reply.kind, MethodReply::Kind::Success) << what << ": " << reply.error.message.toStdString();
    EXPECT_EQ(reply.value.toMap().size(), keys.size()) << what;
    for (QStringView key : keys) {
        ASSERT_TRUE(reply.value.contains(key)) << what << " lacks " << key.toString().toStdString();
        EXPECT_FALSE(reply.value.value(key).isNull()) << what << " " << key.toString().toStdString();
    }
}

TEST_F(TranscriptionChannel, ChecksArgumentsBeforeAnythingRuns) {
    startService();
    const QString sessionRule =
        QStringLiteral("startRecording needs a sessionId made of letters, digits, \"-\" and \"_\"");
    const struct {
        const char* name;
        QStringView method;
        ChannelValue arguments;
        QString message;
    } cases[] = {
        {"start without arguments", meeting_transcription_contract::startRecording, ChannelValue(),
         QStringLiteral("startRecording needs a sessionId")},
        {"start with a list", meeting_transcription_contract::startRecording,
         ChannelValue(engine::ChannelList{ChannelValue("s1")}),
         QStringLiteral("startRecording needs a sessionId")},
        {"start with a number", meeting_transcription_contract::startRecording,
         engine::mapOf({{"sessionId", 7}}), QStringLiteral("startRecording needs a sessionId")},
        {"start with an empty id", meeting_transcription_contract::startRecording,
         engine::mapOf({{"sessionId", ""}}), sessionRule},
        {"start with a path", meeting_transcription_contract::startRecording,
         engine::mapOf({{"sessionId", "../outside"}}), sessionRule},
        {"start with a hidden name", meeting_transcription_contract::startRecording,
         engine::mapOf({{"sessionId", ".caf"}}), sessionRule},
        {"start with 129 characters", meeting_transcription_contract::startRecording,
         engine::mapOf({{"sessionId", QString(129, u'a')}}), sessionRule},
        {"stop with a number", meeting_transcription_contract::stopRecording,
         engine::mapOf({{"sessionId", 7}}), QStringLiteral("stopRecording needs a sessionId")},
        {"retry with only a path", meeting_transcription_contract::retryTranscription,
         engine::mapOf({{"audioPath", "/r/a.caf"}}),
         QStringLiteral("retryTranscription needs audioPath and localeId")},
        {"summary without a transcript", meeting_transcription_contract::summarize, engine::mapOf({}),
         QStringLiteral("summarize needs a transcript")},
    };
    for (const auto& c : cases) {
        const MethodReply reply = call(c.method, c.arguments);
        ASSERT_EQ(reply.kind, MethodReply::Kind::Error) << c.name;
        EXPECT_EQ(reply.error.code, QStringLiteral("invalidArgs")) << c.name;
        EXPECT_EQ(reply.error.message, c.message) << c.name;
        EXPECT_TRUE(reply.error.details.isNull()) << c.name;
    }
    EXPECT_EQ(micRecord->made.load(), 0);
    EXPECT_FALSE(QFileInfo::exists(data.recordings() + QStringLiteral("/.caf")));
    EXPECT_TRUE(
        QDir(data.recordings()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // The longest id allowed, and an empty transcript, pass.
    EXPECT_EQ(call(meeting_transcription_contract::startRecording,
                   engine::mapOf({{"sessionId", QString(128, u'a')}}))
                  .kind,
              MethodReply::Kind::Success);
    const MethodReply summary = call(meeting_transcription_contract::summarize,
                                     meeting_transcription_contract::encodeTranscript(QString()));
    ASSERT_EQ(summary.kind, MethodReply::Kind::Error);
    EXPECT_EQ(summary.error.code, QStringLiteral("summaryUnavailable"));
    EXPECT_EQ(summary.error.message, QStringLiteral("This computer does not support the on-device model"));
    EXPECT_EQ(call(u"transcribeFaster").kind, MethodReply::Kind::NotImplemented);
}

// A recording over the channel: its reply, its live text to the library, its transcript; every map with
// every key.
TEST_F(TranscriptionChannel, RecordsAndAnswersWithEveryKey) {
    recognizer->partialText = QStringLiteral("hel");
    startService();
    const QString statuses[] = {
        call(meeting_transcription_contract::micPermissionStatus).value.toString(),
        call(u"systemAudioPermissionStatus").value.toString(),
        call(meeting_transcription_contract::requestSystemAudioPermission).value.toString()};
    for (const QString& status : statuses)
        EXPECT_EQ(status, QStringLiteral("authorized"));
    EXPECT_EQ(call(meeting_transcription_contract::requestMicPermission).value, ChannelValue(true));

    const MethodReply availability = call(meeting_transcription_contract::checkAvailability);
    expectEveryKey(availability, {u"supported", u"localeInstalled", u"localeId"}, "availability");
    EXPECT_EQ(availability.value.value(u"localeId"), ChannelValue("en-US"));

    const MethodReply started = call(meeting_transcription_contract::startRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    expectEveryKey(started, {u"audioPath", u"localeId", u"systemAudio"}, "start");
    EXPECT_EQ(started.value.value(u"audioPath"), ChannelValue(data.recordings() + QStringLiteral("/s1.caf")));
    EXPECT_EQ(started.value.value(u"systemAudio"), ChannelValue(true));
    ASSERT_TRUE(test::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front().first, meeting_transcription_contract::onVolatileTranscript.toString());
    EXPECT_EQ(received.front().second, engine::mapOf({{"sessionId", "s1"}, {"text", "hel"}}));

    const MethodReply stopped = call(meeting_transcription_contract::stopRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    expectEveryKey(stopped, {u"transcript", u"systemAudioSilent"}, "stop");
    EXPECT_EQ(stopped.value.value(u"transcript"), ChannelValue("hello there"));

    const MethodReply again = call(meeting_transcription_contract::stopRecording,
                                   meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    ASSERT_EQ(again.kind, MethodReply::Kind::Error);
    EXPECT_EQ(again.error.code, QStringLiteral("noSession"));
    EXPECT_TRUE(again.error.details.isNull());
    EXPECT_EQ(call(meeting_transcription_contract::cancelRecording,
                   meeting_transcription_contract::encodeSession(QStringLiteral("s1")))
                  .kind,
              MethodReply::Kind::Success);
}

TEST_F(TranscriptionChannel, AnswersWithoutALocaleWithEveryKeyEmpty) {
    recognizer->locales = {};
    startService();
    const MethodReply availability = call(meeting_transcription_contract::checkAvailability);
    expectEveryKey(availability, {u"supported", u"localeInstalled", u"localeId"}, "availability");
    EXPECT_EQ(availability.value,
              engine::mapOf({{"supported", false}, {"localeInstalled", false}, {"localeId", ""}}));
    const MethodReply started = call(meeting_transcription_contract::startRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    ASSERT_EQ(started.kind, MethodReply::Kind::Error);
    EXPECT_EQ(started.error.code, QStringLiteral("unsupported"));
    EXPECT_EQ(started.error.message, QStringLiteral("No supported transcription locale is available."));
    EXPECT_EQ(call(meeting_transcription_contract::downloadLocale).value, ChannelValue(false));
}

// Failures the engine has no code for still reach the library with one.
TEST_F(TranscriptionChannel, GivesEveryFailureACode) {
    recognizer->failStreamStart = [] { throw std::runtime_error("The decoder could not be loaded."); };
    recognizer->installation = std::make_shared<test::ScriptedRecognizer::Installation>();
    startService();
    const MethodReply started = call(meeting_transcription_contract::startRecording,
                                     meeting_transcription_contract::encodeSession(QStringLiteral("s1")));
    ASSERT_EQ(started.kind, MethodReply::Kind::Error);
    EXPECT_EQ(started.error.code, QStringLiteral("transcriberError"));
    EXPECT_EQ(started.error.message, QStringLiteral("The decoder could not be loaded."));
    EXPECT_TRUE(started.error.details.isNull());

    recognizer->installation->fraction = 0.25;
    std::optional<MethodReply> download;
    library.invokeMethod(meeting_transcription_contract::downloadLocale.toString(), {},
                         [&](MethodReply reply) { download = reply; });
    ASSERT_TRUE(test::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front().first, meeting_transcription_contract::onDownloadProgress.toString());
    EXPECT_EQ(received.front().second, ChannelValue(0.25));
    recognizer->installation->done.reject(std::make_exception_ptr(std::runtime_error("The disk is full.")));
    ASSERT_TRUE(test::waitUntil([&] { return download.has_value(); }));
    ASSERT_EQ(download->kind, MethodReply::Kind::Error);
    EXPECT_EQ(download->error.code, QStringLiteral("downloadFailed"));
    EXPECT_EQ(download->error.message, QStringLiteral("The disk is full."));
}

// deleteAudio removes a recording's two files from the recordings folder and nothing anywhere else.
TEST_F(TranscriptionChannel, DeletesOnlyRecordings) {
    startService();
    const QDir folder(data.recordings());
    QTemporaryDir elsewhere;
    const auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("audio") == 5;
    };
    const QString victim =
        QFileInfo(folder.path() + QStringLiteral("/..")).canonicalFilePath() + QStringLiteral("/victim.caf");
    const QString outside = elsewhere.filePath(QStringLiteral("outside.caf"));
    const QString target = elsewhere.filePath(QStringLiteral("target.caf"));
    const QString targetSystem = elsewhere.filePath(QStringLiteral("target-system.caf"));
    const struct {
        const char* name;
        QStringList present;
        ChannelValue arguments;
        QStringList gone;
        QStringList kept;
    } cases[] = {
        {"both files",
         {folder.filePath("a.caf"), folder.filePath("a-system.caf")},
         meeting_transcription_contract::encodeAudio(folder.filePath("a.caf")),
         {folder.filePath("a.caf"), folder.filePath("a-system.caf")},
         {}},
        {"no system file",
         {folder.filePath("b.caf")},
         meeting_transcription_contract::encodeAudio(folder.filePath("b.caf")),
         {folder.filePath("b.caf")},
         {}},
        {"no microphone file",
         {folder.filePath("c-system.caf")},
         meeting_transcription_contract::encodeAudio(folder.filePath("c.caf")),
         {folder.filePath("c-system.caf")},
         {}},
        {"no path", {folder.filePath("d.caf")}, engine::mapOf({}), {}, {folder.filePath("d.caf")}},
        {"climbing out",
         {victim, QString(victim).replace(".caf", "-system.caf")},
         meeting_transcription_contract::encodeAudio(folder.path() + QStringLiteral("/../victim.caf")),
         {},
         {victim, QString(victim).replace(".caf", "-system.caf")}},
        {"elsewhere", {outside}, meeting_transcription_contract::encodeAudio(outside), {}, {outside}},
    };
    for (const auto& c : cases) {
        for (const QString& path : c.present)
            ASSERT_TRUE(write(path)) << c.name;
        const MethodReply reply = call(meeting_transcription_contract::deleteAudio, c.arguments);
        EXPECT_EQ(reply.kind, MethodReply::Kind::Success) << c.name;
        EXPECT_TRUE(reply.value.isNull()) << c.name;
        for (const QString& path : c.gone)
            EXPECT_FALSE(QFileInfo::exists(path)) << c.name << ": " << path.toStdString();
        for (const QString& path : c.kept)
            EXPECT_TRUE(QFileInfo::exists(path)) << c.name << ": " << path.toStdString();
        for (const QString& path : c.kept)
            QFile::remove(path);
    }

    // Links in the folder go; what they point to stays.
    ASSERT_TRUE(write(target) && write(targetSystem));
    ASSERT_TRUE(QFile::link(target, folder.filePath("e.caf")));
    ASSERT_TRUE(QFile::link(targetSystem, folder.filePath("e-system.caf")));
    EXPECT_EQ(call(meeting_transcription_contract::deleteAudio,
                   meeting_transcription_contract::encodeAudio(folder.filePath("e.caf")))
                  .kind,
              MethodReply::Kind::Success);
    EXPECT_FALSE(QFileInfo(folder.filePath("e.caf")).isSymLink());
    EXPECT_FALSE(QFileInfo(folder.filePath("e-system.caf")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(targetSystem));
}

} // namespace
} // namespace orvel
