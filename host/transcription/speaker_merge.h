#pragma once

#include "host/transcription/speech_recognizer.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orvel::host {

namespace SpeakerMerge {

// One final result on its track's timeline: text exactly as recognized, trimmed only when merged.
struct Segment {
    double start = 0.0;
    QString text;

    bool operator==(const Segment&) const = default;
};

// The transcript of a recording: the microphone ("Me") and system-audio ("Them") tracks interleaved by
// start time as "Me: …" and "Them: …" lines, consecutive segments of one speaker on one line. Without
// system text it is the microphone text alone, unlabelled.
QString merge(const std::vector<Segment>& mic, const std::vector<Segment>& system);

} // namespace SpeakerMerge

namespace TimedResults {

// Where a result starts: its first timed word with a finite start.
std::optional<double> startSeconds(const RecognitionResult& result);

// Adds a final result to a track's segments; a partial one is shown elsewhere and never stored. A result
// without a usable time takes the previous segment's start, or 0.0 for the first.
void collect(std::vector<SpeakerMerge::Segment>& segments, const RecognitionResult& result);

} // namespace TimedResults

namespace TranscriptAssembly {

// The texts trimmed, blank ones dropped, joined by single spaces.
QString join(const QStringList& texts);

} // namespace TranscriptAssembly

} // namespace orvel::host
