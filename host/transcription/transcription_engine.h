#pragma once

#include "host/transcription/speaker_merge.h"
#include "host/transcription/speech_recognizer.h"

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel::host {

// Where the host records and transcribes meetings. So far it transcribes saved recordings again: the
// microphone file and, beside it, its system-audio companion.
class TranscriptionEngine {
public:
    // The buses hold the desktop portal (session) and logind (system), which keep the machine awake while
    // a recording is transcribed.
    TranscriptionEngine(std::shared_ptr<SpeechRecognizer> recognizer, QDBusConnection sessionBus,
                        QDBusConnection systemBus);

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
};

} // namespace orvel::host
