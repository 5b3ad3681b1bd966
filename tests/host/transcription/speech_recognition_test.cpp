// PocketSphinx with the installed en-US model on real speech: recordings in their own formats, read whole
// or fed as a stream, and recordings of two tracks transcribed into "Me" and "Them" lines.
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/speaker_merge.h"
#include "host/transcription/speech_recognizer.h"
#include "host/transcription/transcription_engine.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/transcription/spoken_audio.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace orvel {
namespace {

using host::AudioFormat;
using host::RecognitionResult;
using host::SampleType;

// Digits with pauses between the groups; the model hears them best of all words.
const std::vector<test::Spoken> digits{
    {1.0, QStringLiteral("one two three four")},
    {1.5, QStringLiteral("five six seven")},
    {1.5, QStringLiteral("eight nine ten")},
    {1.5, QStringLiteral("six seven eight nine")},
};
QString spokenText(const std::vector<test::Spoken>& pieces) {
    QStringList texts;
    for (const auto& piece : pieces)
        texts << piece.text;
    return texts.join(QLatin1Char(' '));
}

const std::shared_ptr<host::SpeechRecognizer>& recognizer() {
    static const auto installed = host::pocketSphinxRecognizer(host::installedSpeechModelDirectory());
    return installed;
}

// Final results start at finite times that rise, and hold most of what was said.
void expectRecognized(const std::vector<RecognitionResult>& finals, const QString& spoken,
                      const char* label) {
    ASSERT_FALSE(finals.empty()) << label;
    QStringList texts;
    double previous = -1.0;
    for (const auto& result : finals) {
        EXPECT_TRUE(result.isFinal) << label;
        const auto start = host::TimedResults::startSeconds(result);
        ASSERT_TRUE(start.has_value()) << label << ": " << result.text.toStdString();
        EXPECT_TRUE(std::isfinite(*start)) << label;
        EXPECT_GT(*start, previous) << label << ": " << result.text.toStdString();
        previous = *start;
        texts << result.text;
    }
    const QString heard = texts.join(QLatin1Char(' '));
    std::printf("%s heard %.0f%%: %s\n", label, 100 * test::recognizedShare(spoken, heard),
                qPrintable(heard));
    EXPECT_GT(test::recognizedShare(spoken, heard), 0.5) << label << " heard: " << heard.toStdString();
}

TEST(SpeechRecognition, HearsSpokenDigitsInTheRecordingsOwnFormat) {
    ASSERT_EQ(recognizer()->supportedLocales(), QStringList{"en-US"});
    const struct {
        const char* name;
        AudioFormat format;
    } cases[] = {
        {"48 kHz stereo float", {48000, 2, SampleType::Float32}},
        {"44.1 kHz mono 16-bit", {44100, 1, SampleType::Int16}},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        const QString caf = folder.filePath(QStringLiteral("speech.caf"));
        const QString raw = folder.filePath(QStringLiteral("speech.raw"));
        ASSERT_TRUE(test::renderSpeech(digits, c.format, caf)) << c.name;
        ASSERT_TRUE(test::renderSpeech(digits, c.format, raw)) << c.name;

        const auto fromFile = test::await(recognizer()->recognizeFile(caf, QStringLiteral("en-US")));
        expectRecognized(fromFile, spokenText(digits), c.name);

        // The same audio fed as a stream, a few thousand frames at a time as a microphone delivers it.
        std::vector<RecognitionResult> finals;
        int partialsBeforeFirstFinal = 0;
        auto stream = recognizer()->startStream(QStringLiteral("en_US"), c.format,
                                                [&](const RecognitionResult& result) {
                                                    if (result.isFinal)
                                                        finals.push_back(result);
                                                    else if (finals.empty())
                                                        ++partialsBeforeFirstFinal;
                                                });
        const QByteArray audio = test::bytesOf(raw);
        const qsizetype chunk = 4096 * c.format.bytesPerFrame();
        for (qsizetype offset = 0; offset < audio.size(); offset += chunk)
            stream->feed(audio.mid(offset, chunk));
        test::await(stream->finish());
        expectRecognized(finals, spokenText(digits), (std::string(c.name) + " as a stream").c_str());
        EXPECT_GT(partialsBeforeFirstFinal, 0) << c.name << ": partial text while the first words are spoken";
    }
}

// A recording cancelled mid-utterance: its stream delivers nothing more once dropped, and the decoder it
// gives back serves the next recording from the start.
TEST(SpeechRecognition, ADroppedStreamStopsAndItsDecoderServesTheNext) {
    const AudioFormat format{48000, 1, SampleType::Int16};
    QTemporaryDir folder;
    const QString raw = folder.filePath(QStringLiteral("speech.raw"));
    ASSERT_TRUE(test::renderSpeech(digits, format, raw));
    const QByteArray audio = test::bytesOf(raw);
    const qsizetype chunk = 4096 * format.bytesPerFrame();

    int deliveredAfterDrop = 0;
    bool dropped = false;
    {
        auto stream =
            recognizer()->startStream(QStringLiteral("en-US"), format, [&](const RecognitionResult&) {
                if (dropped) ++deliveredAfterDrop;
            });
        // Into the second group of digits, then dropped without finishing.
        for (qsizetype offset = 0; offset < audio.size() / 3; offset += chunk)
            stream->feed(audio.mid(offset, chunk));
        test::waitUntil([] { return false; }, 300);
        dropped = true;
    }
    test::drainEvents();
    EXPECT_EQ(deliveredAfterDrop, 0);

    std::vector<RecognitionResult> finals;
    auto next =
        recognizer()->startStream(QStringLiteral("en-US"), format, [&](const RecognitionResult& result) {
            if (result.isFinal) finals.push_back(result);
        });
    for (qsizetype offset = 0; offset < audio.size(); offset += chunk)
        next->feed(audio.mid(offset, chunk));
    test::await(next->finish());
    expectRecognized(finals, spokenText(digits), "the next stream");
}

// A long stretch fed at once is decoded before its results go to the main thread: each utterance's final
// result and the partial text last seen before it (an utterance of noise alone may end without a final
// one), not one partial for every step of the decoder.
TEST(SpeechRecognition, PartialTextReplacedBeforeItCouldBeShownIsLeftOut) {
    const AudioFormat format{48000, 1, SampleType::Int16};
    QTemporaryDir folder;
    const QString raw = folder.filePath(QStringLiteral("speech.raw"));
    ASSERT_TRUE(test::renderSpeech(digits, format, raw));
    std::vector<RecognitionResult> finals;
    QStringList partials;
    auto stream = recognizer()->startStream(QStringLiteral("en-US"), format, [&](const RecognitionResult& r) {
        if (r.isFinal)
            finals.push_back(r);
        else
            partials << r.text;
    });
    stream->feed(test::bytesOf(raw));
    test::await(stream->finish());
    expectRecognized(finals, spokenText(digits), "fed at once");
    EXPECT_GE(partials.size(), 1);
    EXPECT_LE(partials.size(), qsizetype(finals.size()) + 2)
        << partials.join(QLatin1String(" | ")).toStdString();
}

// The niceness of this process's thread with the given name, if it has one.
std::optional<int> nicenessOfThread(const QByteArray& name) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(tid.toInt()));
        if (errno == 0) return nice;
    }
    return std::nullopt;
}

// While it decodes, a live stream's thread gives way to the rest of the app; the thread ends with the
// stream, and the app's own threads keep their priority.
TEST(SpeechRecognition, ALiveStreamDecodesOnAThreadThatGivesWay) {
    const int ours = getpriority(PRIO_PROCESS, 0);
    {
        auto stream = recognizer()->startStream(QStringLiteral("en-US"), {16000, 1, SampleType::Int16},
                                                [](const RecognitionResult&) {});
        stream->feed(QByteArray(3200, '\0'));
        std::optional<int> nice;
        ASSERT_TRUE(
            test::waitUntil([&] { return (nice = nicenessOfThread("orvel-recognize")).has_value(); }));
        EXPECT_EQ(*nice, std::min(ours + 10, 19));
        test::await(stream->finish());
    }
    EXPECT_EQ(nicenessOfThread("orvel-recognize"), std::nullopt);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), ours);
}

TEST(SpeechRecognition, WithoutTheModelNoLocaleIsSupported) {
    QTemporaryDir empty;
    const auto none = host::pocketSphinxRecognizer(empty.path());
    EXPECT_EQ(none->supportedLocales(), QStringList());
    EXPECT_EQ(none->supportedLocale(QStringLiteral("en-US")), std::nullopt);
    try {
        test::await(none->recognizeFile(empty.filePath(QStringLiteral("x.caf")), QStringLiteral("en-US")));
        ADD_FAILURE() << "transcribed without a model";
    } catch (const host::TranscriptionError& error) {
        EXPECT_EQ(error.code, QStringLiteral("unsupported"));
    }
}

// A meeting recorded in the test's recordings folder: the microphone speaks first and last, the other side
// in between, each track with its own format, as Orvel records them.
TEST(SpeechRecognition, TranscribesATwoTrackRecordingIntoMeAndThemLines) {
    test::OwnDataFolder data;
    const QDir recordings(data.recordings());
    const QString mic = recordings.filePath(QStringLiteral("meeting.caf"));
    const QString system = host::AudioPathConvention::systemAudioPath(mic);
    const std::vector<test::Spoken> mine{{1.0, QStringLiteral("five six seven")},
                                         {9.0, QStringLiteral("six seven eight nine")}};
    const std::vector<test::Spoken> theirs{{6.0, QStringLiteral("five six seven")}};
    ASSERT_TRUE(test::renderSpeech(mine, {48000, 1, SampleType::Float32}, mic));
    ASSERT_TRUE(test::renderSpeech(theirs, {44100, 2, SampleType::Float32}, system));
    const QByteArray micBytes = test::bytesOf(mic);
    const QByteArray systemBytes = test::bytesOf(system);

    host::TranscriptionEngine engine(recognizer(), QDBusConnection(QStringLiteral("none")),
                                     QDBusConnection(QStringLiteral("none")));
    const QString transcript = test::await(engine.transcribeFile(mic, QStringLiteral("en-US")));
    const QStringList lines = transcript.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << transcript.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Me: "))) << transcript.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Them: "))) << transcript.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("Me: "))) << transcript.toStdString();
    EXPECT_GT(test::recognizedShare(mine[0].text, lines[0]), 0.5) << transcript.toStdString();
    EXPECT_GT(test::recognizedShare(theirs[0].text, lines[1]), 0.5) << transcript.toStdString();
    EXPECT_GT(test::recognizedShare(mine[1].text, lines[2]), 0.5) << transcript.toStdString();
    EXPECT_EQ(test::bytesOf(mic), micBytes);
    EXPECT_EQ(test::bytesOf(system), systemBytes);
    qInfo().noquote() << "two-track transcript:" << transcript;

    // Garbage under the companion's name leaves the microphone's text, unlabelled; garbage as the
    // microphone file is an error, and neither file is touched.
    ASSERT_TRUE(QFile::remove(system));
    {
        QFile garbage(system);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, '\x5a'));
    }
    const QString alone = test::await(engine.transcribeFile(mic, QStringLiteral("en-US")));
    EXPECT_FALSE(alone.contains(QLatin1String("Me: "))) << alone.toStdString();
    EXPECT_GT(test::recognizedShare(spokenText(mine), alone), 0.5) << alone.toStdString();
    EXPECT_EQ(test::bytesOf(system), QByteArray(4096, '\x5a'));
    try {
        test::await(engine.transcribeFile(system, QStringLiteral("en-US")));
        ADD_FAILURE() << "garbage transcribed";
    } catch (const host::TranscriptionError& error) {
        EXPECT_EQ(error.code, QStringLiteral("audioError"));
    }
}

} // namespace
} // namespace orvel
