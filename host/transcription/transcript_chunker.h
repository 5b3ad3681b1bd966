#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Splitting a transcript too long for one prompt. Lengths are user-perceived characters (grapheme
// clusters), so an accented letter written as a letter and a combining mark counts once and is never cut.
namespace orvel::host::TranscriptChunker {

qsizetype characterCount(QStringView text);

// The text trimmed and cut into pieces of at most maxCharacters characters, each cut after the last
// sentence end or line feed of its window, else after its last whitespace, else at the window's end.
// Pieces are trimmed and never empty; a blank text gives none, and a maximum below 1 keeps it whole.
QStringList chunk(QStringView text, qsizetype maxCharacters);

} // namespace orvel::host::TranscriptChunker
