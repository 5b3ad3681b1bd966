#pragma once

#include "app/core/database/daos/notes_dao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The text a finished recording leaves in its meeting's note: a heading line with the local start
// ("Meeting recording — Mar 4, 2026 3:15 PM"), then the summary, the action items and the decisions
// (each only when there is one) and the transcript, as sections set apart by blank lines.
QString meetingTranscriptBlock(const QDateTime& recordingStart, const QString& transcript,
                               const QString& summary, const QStringList& actionItems,
                               const QStringList& decisions);

// Appends that block to the end of the note, after a blank line when the note has text, through
// appendNoteParagraph (so an open editor of the note keeps it). A blank transcript or a missing note
// writes nothing.
QCoro::Task<void> appendMeetingTranscriptToNote(std::shared_ptr<NotesDao> notes, QString noteId,
                                                QDateTime recordingStart, QString transcript, QString summary,
                                                QStringList actionItems, QStringList decisions);

// The stored action items (or decisions) of a recording: a JSON array of texts. Each text trimmed, blank
// ones and anything else dropped; none when the value is missing, blank, not JSON or not an array.
QStringList decodeActionItems(const std::optional<QString>& stored);

} // namespace orvel
