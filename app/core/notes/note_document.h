#pragma once

#include "app/core/database/tables/notes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// The body of a note, as stored in notes.content: a JSON array of insert operations, each a text or one
// embed, with optional attributes. Text attributes are inline ("bold", "italic", "code", "link"); the
// attributes of the "\n" that ends a line are the line's ("header", "list", ...). Attributes and embed
// types this app does not know are kept exactly as they came.
//
// Positions count each UTF-16 code unit of text as one and each embed as one, as the editor does.
using NoteAttributes = QJsonObject;

// The character an embed stands for in plain text taken from a range of the document.
inline constexpr char16_t noteObjectReplacement = 0xFFFC;

struct NoteEmbed {
    QString type; // "image", "code", "table", or a type this app does not know
    QJsonValue data;

    bool operator==(const NoteEmbed&) const = default;
};

struct NoteOperation {
    QString text;                   // empty for an embed
    std::optional<NoteEmbed> embed; // set for an embed
    NoteAttributes attributes;

    bool isEmbed() const { return embed.has_value(); }
    int length() const { return embed ? 1 : int(text.size()); }

    bool operator==(const NoteOperation&) const = default;
};

// A whole note body: a plain value, no editor involved, so any part of the app can read and extend one.
// It always ends with "\n" (an empty body is that one line end) and is kept canonical: adjacent texts
// with equal attributes are one operation, line ends included; embeds never merge.
class NoteDocument {
public:
    // The empty document.
    NoteDocument();

    // The document of a stored operation list; none when the list is not a document: an element that is
    // not an insert (a retain or a delete), an insert that is neither a text nor an object with exactly
    // one key, or attributes that are not an object. A list that does not end in a line end gets one.
    static std::optional<NoteDocument> fromOperations(const QJsonArray& operations);
    // The document of operations already split into texts and embeds, made canonical (neighbours with
    // equal attributes merged, the final line end restored): how an editor hands its content back.
    static NoteDocument fromOperationList(std::vector<NoteOperation> operations);
    // Plain text inserted at 0 into an empty document: each "\n" in it ends a line.
    static NoteDocument fromPlainText(const QString& text);

    const std::vector<NoteOperation>& operations() const { return ops_; }
    QJsonArray toOperations() const;
    // The JSON text stored in notes.content.
    QString toJson() const;

    // Characters, the final line end included.
    int length() const;
    // Only the final line end, without attributes.
    bool isEmpty() const;
    // The characters of [index, index + length): text as it is, each embed as U+FFFC.
    QString textIn(int index, int length) const;
    // The attributes of the line holding the position (those of the line end that closes it).
    NoteAttributes lineAttributesAt(int index) const;

    // ---- Edits. Positions are clamped to the document; the final line end is never removed. ----
    // Inserts text carrying `attributes`. A "\n" in the text splits its line: both parts keep the line's
    // attributes.
    void insertText(int index, const QString& text, const NoteAttributes& attributes = {});
    void insertEmbed(int index, const NoteEmbed& embed, const NoteAttributes& attributes = {});
    void remove(int index, int length);
    // Sets one inline attribute on the text of the range (line ends keep theirs); a null or undefined
    // value removes it.
    void formatText(int index, int length, const QString& key, const QJsonValue& value);
    // Replaces the attributes of every line the range touches (the line holding `index` when the range is
    // empty).
    void setLineAttributes(int index, int length, const NoteAttributes& attributes);

    bool operator==(const NoteDocument&) const = default;

private:
    std::vector<NoteOperation> ops_;

    // Makes an operation boundary at the position; the index of the first operation at or after it.
    size_t splitAt(int position);
    // Splits the texts of ops_[first, last) so that every line end is an operation of its own; the new
    // end of the range.
    size_t isolateLineEnds(size_t first, size_t last);
    // Drops empty texts, merges neighbours with equal attributes and restores the final line end.
    void normalize();
};

// ---- Reading a stored body ----------------------------------------------------------------------------

// The document of a stored content. Blank content, content that is not JSON, JSON that is not an array
// and an array that is not a document all give the empty document; it never fails.
NoteDocument noteDocumentFromContent(const QString& content);

// How the editor and appending read a note: the stored operations when `content` holds a document;
// otherwise the note's text as plain lines (the trimmed plain-text column, or when that is blank the
// trimmed content), so a body in another form is never opened empty and saved over.
NoteDocument readNoteDocument(const Note& note);

// The plain text of a document: its texts and the text of each embed (a code block's code, a table's
// cells; nothing for an image or an unknown embed), U+FFFC removed, trimmed. What notes.content_plain
// holds and full-text search indexes.
QString notePlainText(const NoteDocument& document);

// The raw operation list of a note, for the exporters: the decoded array when `content` is a JSON array
// (not checked further); otherwise one insert of the trimmed plain text (or, when that is blank, of the
// trimmed content) and "\n"; an empty list when both are blank.
QJsonArray decodeNoteDelta(const Note& note);

} // namespace orvel
