#include "host/transcription/transcription_engine.h"

#include "host/system/process_activity.h"
#include "host/transcription/audio_path_convention.h"
#include "host/transcription/recordings_folder.h"
#include "host/transcription/transcript_chunker.h"
#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sndfile.h>

namespace orvel::host {

namespace errors = transcription_errors;

namespace {

constexpr ModelUseCase summaryUseCase = ModelUseCase::general;
constexpr qsizetype fallbackBudget = 8000;
constexpr int attempts = 3;
constexpr auto progressInterval = std::chrono::milliseconds(250);

[[noreturn]] void fail(const char* code, const char* message) {
    throw TranscriptionError(QString::fromUtf8(code), QString::fromUtf8(message));
}

// The length of an audio file in frames, -1 when it cannot be read.
qint64 framesIn(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) return -1;
    sf_close(file);
    return info.frames;
}

QString unavailableMessage(ModelAvailability availability) {
    switch (availability) {
    case ModelAvailability::deviceNotEligible:
        return QStringLiteral("This computer does not support the on-device model");
    case ModelAvailability::notEnabled:
        return QStringLiteral("The on-device model is not turned on");
    case ModelAvailability::notReady:
        return QStringLiteral("The on-device model is still downloading");
    default:
        return QStringLiteral("The on-device model is not available");
    }
}

QCoro::Task<MeetingSummary> generateSummary(std::shared_ptr<LocalModel> model, QString prompt) {
    const std::unique_ptr<LocalModelSession> session =
        model->openSession(summaryUseCase, SummaryPrompt::instructions());
    const QJsonObject content =
        co_await session->generate(std::move(prompt), MeetingSummary::generationSchema(),
                                   /*includeSchemaInPrompt=*/true, GenerationOptions{});
    co_return MeetingSummary::fromContent(content);
}

} // namespace

TranscriptionEngine::TranscriptionEngine(std::shared_ptr<SpeechRecognizer> recognizer,
                                         QDBusConnection sessionBus, QDBusConnection systemBus,
                                         std::shared_ptr<LocalModel> model, CaptureDevices devices)
    : recognizer_(std::move(recognizer)), sessionBus_(std::move(sessionBus)),
      systemBus_(std::move(systemBus)), model_(std::move(model)), devices_(std::move(devices)) {}

TranscriptionEngine::~TranscriptionEngine() = default;

std::optional<QString> TranscriptionEngine::resolvedLocale() const {
    if (auto own = recognizer_->supportedLocale(QLocale::system().name())) return own;
    return recognizer_->supportedLocale(QStringLiteral("en_US"));
}

QCoro::Task<TranscriptionEngine::Availability> TranscriptionEngine::checkAvailability() {
    const std::optional<QString> locale = resolvedLocale();
    if (!locale) co_return Availability{};
    co_return Availability{true, recognizer_->supportedLocales().contains(*locale), *locale};
}

QCoro::Task<bool> TranscriptionEngine::downloadLocale() {
    const std::optional<QString> locale = resolvedLocale();
    if (!locale) co_return false;
    const std::shared_ptr<AssetInstallation> request = recognizer_->assetInstallationRequest(*locale);
    if (!request) co_return true;

    const auto report = [this, request] {
        if (onDownloadProgress) onDownloadProgress(request->fractionCompleted());
    };
    QTimer progress;
    progress.setInterval(progressInterval);
    QObject::connect(&progress, &QTimer::timeout, report);
    report();
    progress.start();
    co_await request->downloadAndInstall();
    progress.stop();
    if (onDownloadProgress) onDownloadProgress(1.0);
    co_return true;
}

QCoro::Task<void> TranscriptionEngine::ensureMicrophonePermission() {
    const std::shared_ptr<DevicePermission> permission = devices_.microphonePermission;
    if (!permission) co_return;
    switch (permission->status()) {
    case DevicePermission::Status::authorized:
        co_return;
    case DevicePermission::Status::undetermined:
        if (co_await permission->ensureAuthorized() != DevicePermission::Status::authorized)
            fail("micPermissionDenied", "Microphone access was not granted.");
        co_return;
    case DevicePermission::Status::denied:
    case DevicePermission::Status::restricted:
        fail("micPermissionBlocked", "Microphone access is turned off for Orvel in system settings.");
    }
}

QCoro::Task<TranscriptionEngine::StartedSession> TranscriptionEngine::startRecording(QString sessionId) {
    if (liveSession_ || starting_) fail("sessionActive", "A recording session is already running.");
    starting_ = true;
    // Whichever way the start ends, the engine is free again unless a session was registered.
    struct Release {
        bool& starting;
        ~Release() { starting = false; }
    } const release{starting_};

    co_await ensureMicrophonePermission();
    const std::optional<QString> locale = resolvedLocale();
    if (!locale)
        throw TranscriptionError(errors::unsupported.toString(), errors::unsupportedMessage.toString());

    auto session = std::make_unique<LiveTranscriptionSession>(sessionId, *locale, recognizer_, devices_);
    session->onVolatile = [this, sessionId](const QString& text) {
        if (onVolatileTranscript) onVolatileTranscript(sessionId, text);
    };
    co_await session->start();
    StartedSession started{session->audioPath(), *locale, session->systemAudioActive()};
    liveSession_ = std::move(session);
    co_return started;
}

QCoro::Task<TranscriptionEngine::StoppedSession> TranscriptionEngine::stopRecording(QString sessionId) {
    if (!liveSession_ || liveSession_->sessionId() != sessionId)
        fail("noSession", "No live recording session matches this id (the app may have restarted "
                          "mid-recording). Retry from the captured audio instead.");
    // Free for the next recording while this one finishes.
    const std::unique_ptr<LiveTranscriptionSession> session = std::move(liveSession_);
    const ProcessActivity activity(sessionBus_, systemBus_, QStringLiteral("Transcribing meeting recording"));

    const std::vector<SpeakerMerge::Segment> micSegments = co_await session->stopAndFinalize();
    qCInfo(TranscriptionLog::log, "stop: mic finalized, %ld segments", long(micSegments.size()));

    std::vector<SpeakerMerge::Segment> systemSegments;
    bool systemAudioSilent = false;
    if (session->systemAudioActive()) {
        const SystemCaptureProbe probe = session->systemCaptureProbe();
        if (probe.frames > 0 && probe.peak == 0.0f) {
            qCCritical(TranscriptionLog::log,
                       "stop: system capture was %lld frames of pure silence — likely missing the System "
                       "Audio Recording permission",
                       static_cast<long long>(probe.frames));
            systemAudioSilent = true;
        } else if (QFileInfo::exists(session->systemAudioPath())) {
            qCInfo(TranscriptionLog::log, "stop: transcribing system-audio file (%lld frames)",
                   static_cast<long long>(framesIn(session->systemAudioPath())));
            try {
                systemSegments = co_await transcribeTimed(session->systemAudioPath(), session->localeId());
            } catch (const std::exception& error) {
                qCCritical(TranscriptionLog::log)
                    << "stop: the system-audio file was not transcribed:" << error.what();
                systemSegments.clear();
            }
            qCInfo(TranscriptionLog::log, "stop: system transcribed, %ld segments",
                   long(systemSegments.size()));
        }
    }
    co_return StoppedSession{SpeakerMerge::merge(micSegments, systemSegments), systemAudioSilent};
}

QCoro::Task<void> TranscriptionEngine::cancelRecording() {
    if (!liveSession_) co_return;
    const std::unique_ptr<LiveTranscriptionSession> session = std::move(liveSession_);
    co_await session->cancel();
}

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

QCoro::Task<qsizetype> TranscriptionEngine::chunkCharacterBudget(std::shared_ptr<LocalModel> model,
                                                                 QString transcript) {
    const qint64 context = model->contextSize(summaryUseCase).value_or(4096);
    const std::optional<int> instructions =
        co_await model->countTokens(summaryUseCase, SummaryPrompt::instructions());
    if (!instructions) co_return fallbackBudget;
    const std::optional<int> tokens = co_await model->countTokens(summaryUseCase, transcript);
    if (!tokens) co_return fallbackBudget;
    const qint64 characters = TranscriptChunker::characterCount(transcript);
    if (context < 1 || *tokens < 1 || characters < 1) co_return fallbackBudget;

    // Held back from every piece's share besides the instructions: a quarter of the context (at most 768
    // tokens) and 64 more, room for the schema and the answer.
    const qint64 available = context - *instructions - std::min<qint64>(context / 4, 768) - 64;
    if (available < 1) co_return fallbackBudget;
    const double budget = std::trunc(double(characters) / double(*tokens) * double(available));
    if (budget < 1) co_return fallbackBudget;
    // A count of a few tokens for a long text would make a budget no string reaches.
    co_return qsizetype(std::min(budget, double(std::numeric_limits<int>::max())));
}

QCoro::Task<MeetingSummary> TranscriptionEngine::summarize(QString transcript) {
    const std::shared_ptr<LocalModel> model = model_;
    const ModelAvailability availability = model->availability(summaryUseCase);
    if (availability != ModelAvailability::available) {
        qCInfo(TranscriptionLog::log) << "summary: the on-device model is unavailable" << int(availability);
        throw TranscriptionError(errors::summaryUnavailable.toString(), unavailableMessage(availability));
    }
    const ProcessActivity activity(sessionBus_, systemBus_, QStringLiteral("Summarizing meeting recording"));
    qsizetype budget = co_await chunkCharacterBudget(model, transcript);
    for (int attempt = 1;; ++attempt) {
        try {
            co_return co_await summarizeChunked(transcript, budget);
        } catch (const LocalModelError& error) {
            if (error.kind != LocalModelError::Kind::contextOverflow || attempt == attempts) throw;
            qCInfo(TranscriptionLog::log) << "summary: the model's context overflowed with pieces of"
                                          << budget << "characters; trying again with half";
        }
        budget /= 2;
    }
}

QCoro::Task<MeetingSummary> TranscriptionEngine::summarizeChunked(QString transcript, qsizetype budget) {
    const std::shared_ptr<LocalModel> model = model_;
    const QStringList pieces = TranscriptChunker::chunk(transcript, budget);
    if (pieces.size() == 1)
        co_return co_await generateSummary(model, SummaryPrompt::wholeTranscript(pieces[0]));

    std::vector<MeetingSummary> partials;
    partials.reserve(std::size_t(pieces.size()));
    for (const QString& piece : pieces)
        partials.push_back(co_await generateSummary(model, SummaryPrompt::portion(piece)));
    co_return co_await generateSummary(model, SummaryPrompt::combining(partials));
}

} // namespace orvel::host
