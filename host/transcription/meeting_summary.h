#pragma once

// What a meeting summary is made of, the shape the on-device model is asked to fill, and the texts it is
// sent: the instructions of every session and the prompts for a whole transcript, for each piece of a long
// one, and for combining the pieces' partial summaries.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace orvel::host {

struct MeetingSummary {
    QString summary;
    QStringList actionItems;
    QStringList decisions;

    bool operator==(const MeetingSummary&) const = default;

    // A JSON Schema document: "summary", "actionItems" and "decisions", in that order, all required.
    static QByteArray generationSchema();
    // The model's answer read back; a missing or mistyped property throws MeetingSummaryReadError.
    static MeetingSummary fromContent(const QJsonObject& content);
};

// The model answered with something that is not a meeting summary.
class MeetingSummaryReadError : public std::runtime_error {
public:
    MeetingSummaryReadError();
};

namespace SummaryPrompt {

// The same for every session, so the model attributes "Me" and "Them" lines the same way each time.
QString instructions();
// A transcript that fits in one prompt.
QString wholeTranscript(const QString& transcript);
// One piece of a transcript that had to be split.
QString portion(const QString& piece);
// The pieces' partial summaries, numbered from 1, merged into one.
QString combining(const std::vector<MeetingSummary>& partials);

} // namespace SummaryPrompt

} // namespace orvel::host
