#pragma once

#include "host/local_model/local_model.h"
#include "host/transcription/meeting_summary.h"
#include "host/transcription/speaker_merge.h"
#include "host/transcription/speech_recognizer.h"

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel::host {

// Where the host records, transcribes and summarizes meetings. So far it transcribes saved recordings
// again (the microphone file and, beside it, its system-audio companion) and summarizes transcripts with
// the on-device language model.
class TranscriptionEngine {
public:
    // The buses hold the desktop portal (session) and logind (system), which keep the machine awake while
    // a recording is transcribed or summarized.
    TranscriptionEngine(std::shared_ptr<SpeechRecognizer> recognizer, QDBusConnection sessionBus,
                        QDBusConnection systemBus, std::shared_ptr<LocalModel> model = nullLocalModel());

    // Characters one summary prompt may carry if the model is asked about it: 8000 when the model cannot
    // count tokens (or says nothing usable), else the share of its context (4096 tokens when it does not
    // say) left by the instructions and a reserve, in this transcript's own characters per token.
    static QCoro::Task<qsizetype> chunkCharacterBudget(std::shared_ptr<LocalModel> model, QString transcript);
    // The transcript's summary: unless the model is unavailable ("summaryUnavailable" with the reason, and
    // nothing asked of it), up to three tries with pieces of the budget, half of it and a quarter while
    // the model's context overflows. Keeps the machine awake meanwhile. Throws TranscriptionError,
    // LocalModelError or MeetingSummaryReadError.
    QCoro::Task<MeetingSummary> summarize(QString transcript);
    // One summary of pieces of at most budget characters: a whole transcript's own, else one per piece
    // combined into one (also for a blank transcript, which has no pieces). Each request in a fresh session.
    QCoro::Task<MeetingSummary> summarizeChunked(QString transcript, qsizetype budget);

    // The transcript of a saved recording: "Me" and "Them" lines when its system-audio companion has
    // speech, the microphone text alone otherwise. Reads only files directly in the recordings folder; any
    // other path, or a missing file, is "audioMissing". A failure to transcribe the microphone file is
    // thrown; one of the companion leaves the microphone text alone. Neither file is changed.
    QCoro::Task<QString> transcribeFile(QString audioPath, QString localeId);

private:
    QCoro::Task<std::vector<SpeakerMerge::Segment>> transcribeTimed(QString path, QString localeId);

    std::shared_ptr<SpeechRecognizer> recognizer_;
    QDBusConnection sessionBus_;
    QDBusConnection systemBus_;
    std::shared_ptr<LocalModel> model_;
};

} // namespace orvel::host
