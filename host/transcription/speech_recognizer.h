#pragma once

// What transcription needs of a speech recognizer: the locales it can transcribe, final results with
// timed words, and partial text while speech goes on. Audio comes in its source format (any rate, any
// channel count, 16-bit or float samples); mixing down and resampling happen behind this seam.
//
// Two ways to feed it:
// - a whole saved file (recognizeFile), which gives the final results only;
// - a stream fed buffer by buffer from the main thread (startStream), which reports partial results
//   while an utterance goes on and a final result at each utterance end.
// Decoding runs off the main thread; results reach the main thread in the order they were recognized.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel::host {

struct RecognizedWord {
    QString text;
    // Seconds on the audio's own timeline, from the start of the file or stream.
    double start = 0.0;
    double end = 0.0;
};

struct RecognitionResult {
    // The recognized text, without fillers (silence and noise markers).
    QString text;
    // The timed words of a final result; a partial result carries none.
    std::vector<RecognizedWord> words;
    bool isFinal = false;
};

// Samples as devices deliver them. Recognition takes 16-bit and float; capture files hold any of them.
enum class SampleType { UInt8, Int16, Int32, Float32 };

constexpr int bytesPerSample(SampleType type) {
    switch (type) {
    case SampleType::UInt8:
        return 1;
    case SampleType::Int16:
        return 2;
    case SampleType::Int32:
    case SampleType::Float32:
        return 4;
    }
    return 4;
}

// Interleaved PCM.
struct AudioFormat {
    double sampleRate = 16000.0;
    int channels = 1;
    SampleType sampleType = SampleType::Int16;

    int bytesPerFrame() const { return channels * bytesPerSample(sampleType); }
    bool isValid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const AudioFormat&) const = default;
};

// One live recognition, fed from the main thread. Dropping it cancels what is still queued.
class RecognitionStream {
public:
    virtual ~RecognitionStream() = default;
    // Interleaved frames in the stream's format; a trailing partial frame is ignored.
    virtual void feed(const QByteArray& frames) = 0;
    // Ends the input and finishes when the last result has been delivered.
    virtual QCoro::Task<void> finish() = 0;
};

// A language model being fetched for a locale, as a recognizer that downloads its models reports it.
class AssetInstallation {
public:
    virtual ~AssetInstallation() = default;
    // From 0 to 1; read on the main thread while the download runs.
    virtual double fractionCompleted() const = 0;
    // Finishes when the model is installed; throws what went wrong.
    virtual QCoro::Task<void> downloadAndInstall() = 0;
};

class SpeechRecognizer {
public:
    using ResultHandler = std::function<void(const RecognitionResult&)>;

    virtual ~SpeechRecognizer() = default;
    // BCP 47 identifiers ("en-US"); empty when no language model is installed.
    virtual QStringList supportedLocales() const = 0;
    // The supported locale that transcribes the given one ("en_US", "en-gb" → "en-US"), if any.
    std::optional<QString> supportedLocale(const QString& localeId) const;

    // The final results of a whole audio file, in order. Throws TranscriptionError: "unsupported" for a
    // locale it cannot transcribe, "audioError" for a file it cannot read.
    virtual QCoro::Task<std::vector<RecognitionResult>> recognizeFile(QString path, QString localeId) = 0;

    // A live recognition of audio in the given format (16-bit or float samples). onResult is called on the
    // main thread with each new partial text and each final result, in order. Throws TranscriptionError as
    // recognizeFile does.
    virtual std::unique_ptr<RecognitionStream> startStream(const QString& localeId, const AudioFormat& format,
                                                           ResultHandler onResult) = 0;

    // What must still be fetched before the locale can be transcribed; none when its model is installed.
    // Models that come as packages are never fetched.
    virtual std::unique_ptr<AssetInstallation> assetInstallationRequest(const QString& localeId) {
        Q_UNUSED(localeId);
        return nullptr;
    }
};

// PocketSphinx with the en-US model found in modelDirectory (its "en-us" folder: acoustic model, language
// model and dictionary). Without that model it supports no locale.
std::shared_ptr<SpeechRecognizer> pocketSphinxRecognizer(const QString& modelDirectory);
// The model directory this build was made against.
QString installedSpeechModelDirectory();

} // namespace orvel::host
