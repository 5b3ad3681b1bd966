#include "host/transcription/meeting_summary.h"

#include "host/decisions/json_text.h"

#include <QJsonArray>

namespace orvel::host {

namespace {

QByteArray stringProperty(QStringView description) {
    return json_text::Object()
        .add(u"description", json_text::string(description))
        .add(u"type", json_text::string(u"string"))
        .text();
}

QByteArray stringListProperty(QStringView description) {
    return json_text::Object()
        .add(u"description", json_text::string(description))
        .add(u"type", json_text::string(u"array"))
        .add(u"items", json_text::Object().add(u"type", json_text::string(u"string")).text())
        .text();
}

QStringList stringsOf(const QJsonValue& value) {
    if (!value.isArray()) throw MeetingSummaryReadError();
    QStringList strings;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) throw MeetingSummaryReadError();
        strings << item.toString();
    }
    return strings;
}

} // namespace

QByteArray MeetingSummary::generationSchema() {
    return json_text::Object()
        .add(u"title", json_text::string(u"MeetingSummary"))
        .add(u"type", json_text::string(u"object"))
        .add(u"properties",
             json_text::Object()
                 .add(u"summary", stringProperty(u"A concise 2-4 sentence summary of the meeting"))
                 .add(u"actionItems",
                      stringListProperty(u"Concrete action items agreed in the meeting, if any"))
                 .add(u"decisions", stringListProperty(u"Decisions made in the meeting, if any"))
                 .text())
        .add(u"required", json_text::strings({QStringLiteral("summary"), QStringLiteral("actionItems"),
                                              QStringLiteral("decisions")}))
        .add(u"additionalProperties", "false")
        .text();
}

MeetingSummary MeetingSummary::fromContent(const QJsonObject& content) {
    const QJsonValue summary = content.value(QLatin1String("summary"));
    if (!summary.isString()) throw MeetingSummaryReadError();
    return {summary.toString(), stringsOf(content.value(QLatin1String("actionItems"))),
            stringsOf(content.value(QLatin1String("decisions")))};
}

// Shown after "Summary unavailable: ", which adds the full stop.
MeetingSummaryReadError::MeetingSummaryReadError()
    : std::runtime_error("The on-device model's answer could not be read as a meeting summary") {}

namespace SummaryPrompt {

QString instructions() {
    return QStringLiteral(
        "You summarize meeting transcripts. Be factual and concise; extract only action items and decisions "
        "that are explicitly present. Transcript lines may be labeled \"Me\" (this computer's user) and "
        "\"Them\" (the other call participants); use the labels to attribute action items when they help.");
}

QString wholeTranscript(const QString& transcript) {
    return QStringLiteral("Summarize this meeting transcript:\n\n") + transcript;
}

QString portion(const QString& piece) {
    return QStringLiteral("Summarize this portion of a meeting transcript:\n\n") + piece;
}

QString combining(const std::vector<MeetingSummary>& partials) {
    QStringList formatted;
    for (std::size_t i = 0; i < partials.size(); ++i) {
        const MeetingSummary& partial = partials[i];
        QString text = QStringLiteral("Part %1: ").arg(i + 1) + partial.summary;
        if (!partial.actionItems.isEmpty())
            text += QStringLiteral("\nAction items: ") + partial.actionItems.join(QStringLiteral("; "));
        if (!partial.decisions.isEmpty())
            text += QStringLiteral("\nDecisions: ") + partial.decisions.join(QStringLiteral("; "));
        formatted << text;
    }
    return QStringLiteral("Combine these partial summaries of one meeting into a single summary with merged "
                          "action items and decisions:\n\n") +
           formatted.join(QStringLiteral("\n\n"));
}

} // namespace SummaryPrompt

} // namespace orvel::host
