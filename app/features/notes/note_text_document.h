#pragma once

#include "app/core/notes/note_document.h"

#include <QJsonValue>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <optional>
#include <vector>

namespace orvel {

// A note body inside the editor's QTextDocument. Offsets are the stored ones: each UTF-16 code unit of
// text counts 1, each block end 1, and each embed is one U+FFFC whose char format is an object of
// noteEmbedObjectType carrying the embed's type and data. The document holds what the note means (bold
// is the font weight, italic the font's italic, a link the anchor href, a header the block's heading
// level, a list the block's QTextList and marker); sizes and colours that follow from it are drawn by
// NoteBodyHighlighter, so they never reach the undo stack or the stored form. Attributes this app does
// not interpret ride along as JSON and are written back unchanged.
inline constexpr int noteEmbedObjectType = QTextFormat::UserObject + 1;

namespace note_format {
enum Property : int {
    inlineCode = QTextFormat::UserProperty + 0x4E00, // bool, on text
    inlineExtra,                                     // JSON object text of other inline attributes
    lineExtra,                                       // JSON object text of other line attributes
    embedType,                                       // QString
    embedData,                                       // JSON text of [data]
    embedId,                                         // qint64: tells embeds apart while the note is open
};
} // namespace note_format

// The line kinds of the "list" attribute.
inline const QString noteListBullet = QStringLiteral("bullet");
inline const QString noteListOrdered = QStringLiteral("ordered");
inline const QString noteListChecked = QStringLiteral("checked");
inline const QString noteListUnchecked = QStringLiteral("unchecked");

// ---- Sizes of the body ----------------------------------------------------------------------------------

// The text size of a block: 16 for a paragraph (level 0), headings 1 to 6 at 30, 25, 21.5, 19, 16, 16;
// other levels are clamped into 1..6.
qreal noteBlockFontSize(int headingLevel);
struct NoteBlockSpacing {
    qreal above = 0;
    qreal below = 0;
    bool operator==(const NoteBlockSpacing&) const = default;
};
// The space above and below a paragraph, a heading or a line of the component's "code-block".
NoteBlockSpacing noteBlockSpacing(int headingLevel, bool codeBlock);

// ---- Formats --------------------------------------------------------------------------------------------

QTextCharFormat noteTextFormat(const NoteAttributes& attributes);
NoteAttributes noteTextAttributes(const QTextCharFormat& format);
// A fresh embed format (a new embed id).
QTextCharFormat noteEmbedFormat(const NoteEmbed& embed, const NoteAttributes& attributes = {});
// The embed a char format stands for; none for text.
std::optional<NoteEmbed> noteEmbedOf(const QTextCharFormat& format);

// The attributes of the line a block is, and setting them (heading level, list, spacing, the rest).
NoteAttributes noteLineAttributes(const QTextBlock& block);
void setNoteLineAttributes(QTextBlock block, const NoteAttributes& attributes);
// "bullet", "ordered", "checked", "unchecked", or empty outside a list.
QString noteListKind(const QTextBlock& block);
// A line of the component's own "code-block" attribute.
bool isNoteCodeBlockLine(const QTextBlock& block);

// ---- Whole documents and ranges --------------------------------------------------------------------------

// Replaces the text document's content with the note. Not an edit: the undo stack stays empty and the
// document unmodified.
void loadNoteDocument(QTextDocument& target, const NoteDocument& document);
// The note the text document holds now.
NoteDocument noteDocumentOf(const QTextDocument& source);
// The operations of [from, to): texts, embeds, and a "\n" with its line's attributes for each block end
// inside the range.
std::vector<NoteOperation> noteOperationsIn(const QTextDocument& source, int from, int to);
// Inserts operations at the cursor: texts with exactly their inline attributes, embeds, and for each line
// end a split whose first line takes the line end's attributes while the rest keeps its line's.
void insertNoteOperations(QTextCursor& cursor, const std::vector<NoteOperation>& operations);

} // namespace orvel
