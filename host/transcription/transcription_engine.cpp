#include "host/transcription/transcription_engine.h"

#include "host/system/process_activity.h"
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

namespace orvel::host {

namespace errors = transcription_errors;

TranscriptionEngine::TranscriptionEngine(std::shared_ptr<SpeechRecognizer> recognizer,
                                         QDBusConnection sessionBus, QDBusConnection systemBus)
    : recognizer_(std::move(recognizer)), sessionBus_(std::move(sessionBus)),
      systemBus_(std::move(systemBus)) {}

QCoro::Task<QString> TranscriptionEngine::transcribeFile(QString audioPath, QString localeId) {
    const std::optional<QString> mic = recordingFileAt(audioPath);
    if (!mic) {
        qCInfo(TranscriptionLog::log) << "retry: no recording at" << audioPath;
        throw TranscriptionError(errors::audioMissing.toString(), errors::audioMissingMessage.toString());
    }
    const ProcessActivity activity(sessionBus_, systemBus_, QStringLiteral("Transcribing meeting recording"));
    const std::vector<SpeakerMerge::Segment> micSegments = co_await transcribeTimed(*mic, localeId);

    std::vector<SpeakerMerge::Segment> systemSegments;
    if (const auto system = recordingFileAt(AudioPathConvention::systemAudioPath(audioPath))) {
        try {
            systemSegments = co_await transcribeTimed(*system, localeId);
        } catch (const std::exception& error) {
            qCCritical(TranscriptionLog::log)
                << "retry: the system-audio file was not transcribed:" << error.what();
        }
    }
    co_return SpeakerMerge::merge(micSegments, systemSegments);
}

QCoro::Task<std::vector<SpeakerMerge::Segment>> TranscriptionEngine::transcribeTimed(QString path,
                                                                                     QString localeId) {
    const std::vector<RecognitionResult> results = co_await recognizer_->recognizeFile(path, localeId);
    std::vector<SpeakerMerge::Segment> segments;
    for (const auto& result : results)
        TimedResults::collect(segments, result);
    co_return segments;
}

} // namespace orvel::host
