// The two halves of a recording's write path: the recognizer's copy of the microphone, and the capture
// files as other programs read them back.
#include "host/transcription/buffer_converter.h"
#include "host/transcription/capture_file.h"
#include "host/transcription/transcription_error.h"
#include "tests/host/transcription/capture_audio.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orvel {
namespace {

using host::AudioFormat;
using host::BufferConverter;
using host::CaptureFile;
using host::PcmBuffer;
using host::SampleType;

constexpr AudioFormat analyzer{16000, 1, SampleType::Int16};

TEST(BufferConverter, PassesABufferAlreadyInTheTargetFormatUnchanged) {
    BufferConverter converter;
    const PcmBuffer buffer = test::pcmOf(analyzer, test::rampSamples(4096, 1));
    const PcmBuffer out = converter.convert(buffer, analyzer);
    EXPECT_EQ(out.data.constData(), buffer.data.constData());
    EXPECT_EQ(converter.convertersBuilt(), 0);
}

TEST(BufferConverter, SizesOutputFromTheRateRatioPlusOneFrame) {
    const struct {
        double sourceRate;
        qint64 frames;
        qint64 capacity;
    } cases[] = {
        {48000, 4096, 1367}, // 1365.33 rounded up, plus one
        {44100, 4096, 1488}, // 1486.08 rounded up, plus one
        {48000, 3, 2},       // exactly one, plus one
        {44100, 0, 1},       {8000, 4096, 8193},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BufferConverter::outputCapacity(16000, c.sourceRate, c.frames), c.capacity)
            << c.sourceRate << " Hz, " << c.frames << " frames";
}

// A second of a 440 Hz tone, converted in microphone-sized buffers, comes out as a second of 16 kHz mono
// that still holds the tone, through one converter per input format.
TEST(BufferConverter, MixesDownAndResamplesWithOneConverterPerInputFormat) {
    BufferConverter converter;
    const AudioFormat formats[] = {{48000, 2, SampleType::Float32}, {44100, 1, SampleType::Int16}};
    int expectedBuilt = 0;
    for (const AudioFormat& format : formats) {
        ++expectedBuilt;
        const auto frames = qint64(format.sampleRate);
        std::vector<double> samples;
        for (qint64 frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < format.channels; ++channel)
                samples.push_back(0.5 * std::sin(2 * M_PI * 440.0 * double(frame) / format.sampleRate));
        const PcmBuffer whole = test::pcmOf(format, samples);
        QByteArray out;
        const qint64 chunk = 4096 * format.bytesPerFrame();
        for (qint64 offset = 0; offset < whole.data.size(); offset += chunk) {
            const PcmBuffer piece{format, whole.data.mid(offset, chunk)};
            const PcmBuffer converted = converter.convert(piece, analyzer);
            ASSERT_EQ(converted.format, analyzer);
            EXPECT_LE(converted.frames(),
                      BufferConverter::outputCapacity(16000, format.sampleRate, piece.frames()));
            out += converted.data;
        }
        EXPECT_EQ(converter.convertersBuilt(), expectedBuilt) << format.sampleRate;
        const qint64 outFrames = out.size() / 2;
        // The resampler holds back some tens of milliseconds.
        EXPECT_GT(outFrames, 15000) << format.sampleRate;
        EXPECT_LE(outFrames, 16000) << format.sampleRate;
        qint16 peak = 0;
        for (qint64 i = outFrames / 4; i < outFrames; ++i) {
            qint16 sample;
            std::memcpy(&sample, out.constData() + i * 2, 2);
            peak = std::max<qint16>(peak, qint16(std::abs(sample)));
        }
        EXPECT_NEAR(double(peak) / 32768.0, 0.5, 0.05) << format.sampleRate;
    }
}

TEST(CaptureFile, KeepsTheSourceFormatAndEveryFrameInOrder) {
    const struct {
        const char* name;
        AudioFormat format;
        int subtype;
        double tolerance;
    } cases[] = {
        {"44.1 kHz stereo 16-bit", {44100, 2, SampleType::Int16}, SF_FORMAT_PCM_16, 1.0 / 32768},
        {"48 kHz mono float", {48000, 1, SampleType::Float32}, SF_FORMAT_FLOAT, 1e-7},
        {"32 kHz stereo 32-bit", {32000, 2, SampleType::Int32}, SF_FORMAT_PCM_32, 1e-9},
        {"8 kHz mono unsigned 8-bit, widened", {8000, 1, SampleType::UInt8}, SF_FORMAT_PCM_16, 1.0 / 128},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QStringLiteral("track.caf"));
        std::vector<double> expected;
        {
            const auto file = CaptureFile::create(path, c.format);
            for (int index = 0; index < 5; ++index) {
                const auto samples =
                    test::rampSamples(1000 + index * 37, c.format.channels, qint64(index) * 1000);
                file->write(test::pcmOf(c.format, samples));
                expected.insert(expected.end(), samples.begin(), samples.end());
            }
        }
        const test::ReadBack back = test::readBack(path);
        ASSERT_TRUE(back.opened) << c.name;
        EXPECT_EQ(back.majorFormat, SF_FORMAT_CAF) << c.name;
        EXPECT_EQ(back.subtype, c.subtype) << c.name;
        EXPECT_EQ(back.sampleRate, int(c.format.sampleRate)) << c.name;
        EXPECT_EQ(back.channels, c.format.channels) << c.name;
        ASSERT_EQ(back.samples.size(), expected.size()) << c.name;
        size_t wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            wrong += std::abs(back.samples[i] - expected[i]) > c.tolerance ? 1 : 0;
        EXPECT_EQ(wrong, 0u) << c.name;
        EXPECT_EQ(test::modeOf(path), 0600u) << c.name;
    }
}

// A batch goes out in one write: each buffer in the file's format lands in order, one in another format is
// left out and said so.
TEST(CaptureFile, WritesABatchInOrderAndLeavesOutAForeignBuffer) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("batch.caf"));
    const AudioFormat format{48000, 2, SampleType::Float32};
    const std::vector<PcmBuffer> batch = {
        test::pcmOf(format, test::rampSamples(480, 2, 0)),
        test::pcmOf(analyzer, test::rampSamples(100, 1)),
        test::pcmOf(format, test::rampSamples(333, 2, 480)),
    };
    CaptureFile::Written written;
    {
        const auto file = CaptureFile::create(path, format);
        file->write(batch, written);
        EXPECT_EQ(file->framesWritten(), 813);
    }
    EXPECT_EQ(written.whole, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(written.error, QStringLiteral("The audio does not match the recording file's format."));
    const test::ReadBack back = test::readBack(path);
    const auto expected = test::rampSamples(813, 2);
    ASSERT_EQ(back.samples.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(back.samples[i], expected[i], 1e-7) << i;
}

// The queue fills buffers the main thread gave back, but never one the recognizer still holds.
TEST(CaptureQueue, ReusesReturnedBuffersWithoutTouchingOnesStillHeld) {
    host::CaptureQueue queue;
    const AudioFormat format{48000, 1, SampleType::Int16};
    const QByteArray first(4096, 'a');
    const QByteArray second(4096, 'b');
    queue.append(format, first);
    queue.append(format, second);
    std::vector<PcmBuffer> taken;
    queue.takeAll(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].data, first);
    EXPECT_EQ(taken[1].data, second);
    const QByteArray held = taken[0].data;
    const char* reusable = taken[1].data.constData();
    queue.recycle(taken);
    EXPECT_TRUE(taken.empty());

    queue.append(format, QByteArray(4096, 'c'));
    queue.append(format, QByteArray(4096, 'd'));
    queue.takeAll(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].data, QByteArray(4096, 'c'));
    EXPECT_EQ(taken[0].data.constData(), reusable);
    EXPECT_EQ(taken[1].data, QByteArray(4096, 'd'));
    EXPECT_EQ(held, first);
}

TEST(CaptureFile, ReadsAsCafInSoxi) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("abc.caf"));
    const AudioFormat format{44100, 2, SampleType::Int16};
    {
        const auto file = CaptureFile::create(path, format);
        file->write(test::pcmOf(format, test::rampSamples(44100, 2)));
    }
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {path});
    ASSERT_TRUE(soxi.waitForFinished(10000));
    const QString info = QString::fromUtf8(soxi.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Channels\\s*:\\s*2"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Sample Rate\\s*:\\s*44100"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Precision\\s*:\\s*16-bit"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("caf"), Qt::CaseInsensitive)) << info.toStdString();
}

// A file the process never closed (it was killed) still opens with all but its last second.
TEST(CaptureFile, KeepsItsHeaderCurrentWhileRecording) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("live.caf"));
    const AudioFormat format{48000, 2, SampleType::Float32};
    const auto file = CaptureFile::create(path, format);
    for (int second = 0; second < 3; ++second)
        for (int block = 0; block < 12; ++block)
            file->write(test::pcmOf(format, test::rampSamples(4000, 2)));
    const QString copy = folder.filePath(QStringLiteral("copy.caf"));
    ASSERT_TRUE(QFile::copy(path, copy));
    const test::ReadBack back = test::readBack(copy);
    ASSERT_TRUE(back.opened);
    EXPECT_GE(back.frames, 2 * 48000);
    EXPECT_LE(back.frames, 3 * 48000);
}

TEST(CaptureFile, NeverWritesThroughASymbolicLink) {
    QTemporaryDir folder;
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    {
        QFile target(elsewhere);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep me");
    }
    const QString path = folder.filePath(QStringLiteral("abc.caf"));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    try {
        CaptureFile::create(path, analyzer);
        ADD_FAILURE() << "created through a link";
    } catch (const host::TranscriptionError& error) {
        EXPECT_EQ(error.code, QStringLiteral("audioError"));
    }
    EXPECT_EQ(test::bytesOf(elsewhere), QByteArray("keep me"));
}

} // namespace
} // namespace orvel
