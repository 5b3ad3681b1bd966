#include "host/transcription/speaker_merge.h"

#include <algorithm>
#include <cmath>

namespace orvel::host {

namespace {

std::vector<SpeakerMerge::Segment> clean(const std::vector<SpeakerMerge::Segment>& segments) {
    std::vector<SpeakerMerge::Segment> kept;
    kept.reserve(segments.size());
    for (const auto& segment : segments) {
        QString text = segment.text.trimmed();
        if (!text.isEmpty()) kept.push_back({segment.start, std::move(text)});
    }
    return kept;
}

} // namespace

QString SpeakerMerge::merge(const std::vector<Segment>& mic, const std::vector<Segment>& system) {
    const auto me = clean(mic);
    const auto them = clean(system);
    if (them.empty()) {
        QStringList texts;
        for (const auto& segment : me)
            texts << segment.text;
        return TranscriptAssembly::join(texts);
    }

    struct Labelled {
        const Segment* segment;
        QStringView speaker;
    };
    std::vector<Labelled> all;
    all.reserve(me.size() + them.size());
    for (const auto& segment : me)
        all.push_back({&segment, u"Me"});
    for (const auto& segment : them)
        all.push_back({&segment, u"Them"});
    // Equal starts keep the order above: the microphone first, each track in its own order.
    std::stable_sort(all.begin(), all.end(), [](const Labelled& a, const Labelled& b) {
        return a.segment->start < b.segment->start;
    });

    QStringList lines;
    QStringView speaker;
    for (const auto& [segment, label] : all) {
        if (!lines.isEmpty() && label == speaker) {
            lines.last() += QLatin1Char(' ') + segment->text;
        } else {
            lines << label.toString() + QStringLiteral(": ") + segment->text;
            speaker = label;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<double> TimedResults::startSeconds(const RecognitionResult& result) {
    for (const auto& word : result.words)
        if (std::isfinite(word.start)) return word.start;
    return std::nullopt;
}

void TimedResults::collect(std::vector<SpeakerMerge::Segment>& segments, const RecognitionResult& result) {
    if (!result.isFinal) return;
    const double previous = segments.empty() ? 0.0 : segments.back().start;
    segments.push_back({startSeconds(result).value_or(previous), result.text});
}

QString TranscriptAssembly::join(const QStringList& texts) {
    QStringList kept;
    for (const auto& text : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty()) kept << trimmed;
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace orvel::host
