#pragma once

#include <QString>

namespace orvel {

// Turns what the user typed into a full-text query that FTS5 always reads as plain words: each word
// becomes a quoted phrase (inner double quotes doubled) and the phrases are joined by one blank, which
// FTS5 reads as AND. Operators, column filters, parentheses, stars and colons lose their meaning.
// Words are separated by white space and by control characters (NUL included), which would otherwise
// make FTS5 refuse the query. Blank input gives the empty text: no search.
//
//   ftsSafeQuery(QStringLiteral("  foo   bar ")) == QStringLiteral("\"foo\" \"bar\"")
QString ftsSafeQuery(const QString& input);

} // namespace orvel
