#include "app/core/recording/transcript_note.h"

#include "app/core/notes/append_note_paragraph.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace orvel {

namespace {

QString bulleted(const QStringList& items) {
    QStringList lines;
    for (const QString& item : items)
        lines << QStringLiteral("• ") + item;
    return lines.join(u'\n');
}

} // namespace

QString meetingTranscriptBlock(const QDateTime& recordingStart, const QString& transcript,
                               const QString& summary, const QStringList& actionItems,
                               const QStringList& decisions) {
    // The note is English whatever the system's language, like every other text of the app.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QStringList sections{
        QStringLiteral("Meeting recording — ") +
        english.toString(recordingStart.toLocalTime(), QStringLiteral("MMM d, yyyy h:mm AP"))};
    if (const QString trimmed = summary.trimmed(); !trimmed.isEmpty())
        sections << QStringLiteral("Summary\n") + trimmed;
    if (!actionItems.isEmpty()) sections << QStringLiteral("Action items\n") + bulleted(actionItems);
    if (!decisions.isEmpty()) sections << QStringLiteral("Decisions\n") + bulleted(decisions);
    sections << QStringLiteral("Transcript\n") + transcript.trimmed();
    return sections.join(QStringLiteral("\n\n"));
}

QCoro::Task<void> appendMeetingTranscriptToNote(std::shared_ptr<NotesDao> notes, QString noteId,
                                                QDateTime recordingStart, QString transcript, QString summary,
                                                QStringList actionItems, QStringList decisions) {
    if (transcript.trimmed().isEmpty()) co_return;
    const QString block = meetingTranscriptBlock(recordingStart, transcript, summary, actionItems, decisions);
    co_await appendNoteParagraph(noteId, notes, block, ParagraphGap::blankLine);
}

QStringList decodeActionItems(const std::optional<QString>& stored) {
    if (!stored || stored->trimmed().isEmpty()) return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray()) return {};
    QStringList items;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString()) continue;
        if (const QString item = value.toString().trimmed(); !item.isEmpty()) items << item;
    }
    return items;
}

} // namespace orvel
