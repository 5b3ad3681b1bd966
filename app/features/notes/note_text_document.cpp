#include "app/features/notes/note_text_document.h"

#include "app/core/notes/note_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextList>
#include <algorithm>
#include <array>
#include <atomic>

namespace orvel {

namespace {
const QString boldKey = QStringLiteral("bold");
const QString italicKey = QStringLiteral("italic");
const QString codeKey = QStringLiteral("code");
const QString linkKey = QStringLiteral("link");
const QString headerAttribute = QStringLiteral("header");
const QString listAttribute = QStringLiteral("list");
const QString codeBlockKey = QStringLiteral("code-block");
constexpr char16_t objectCharacter = noteObjectReplacement;

qint64 nextEmbedId() {
    static std::atomic<qint64> next{1};
    return next++;
}

QString objectText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject objectFrom(const QVariant& text) {
    if (!text.isValid()) return {};
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

bool isWholeNumber(const QJsonValue& value) {
    return value.isDouble() && value.toDouble() == double(value.toInteger()) && value.toInteger() >= 1 &&
           value.toInteger() <= 1000;
}

bool isListKind(const QJsonValue& value) {
    return value == noteListBullet || value == noteListOrdered || value == noteListChecked ||
           value == noteListUnchecked;
}

// Bullets and checklist items are disc lists; a run of one kind of line is one QTextList, so numbering
// starts again after any other line.
enum class ListGroup { none, bullet, ordered, check };

ListGroup groupOf(const QString& kind) {
    if (kind == noteListOrdered) return ListGroup::ordered;
    if (kind == noteListChecked || kind == noteListUnchecked) return ListGroup::check;
    if (kind == noteListBullet) return ListGroup::bullet;
    return ListGroup::none;
}

ListGroup groupOf(const QTextBlock& block) {
    return block.isValid() ? groupOf(noteListKind(block)) : ListGroup::none;
}

QTextListFormat listFormatFor(ListGroup group) {
    QTextListFormat format;
    format.setStyle(group == ListGroup::ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
    format.setIndent(1);
    return format;
}

void moveIntoList(QTextBlock block, QTextList* list) {
    QTextBlockFormat format = block.blockFormat();
    format.setObjectIndex(list->objectIndex());
    QTextCursor(block).setBlockFormat(format);
}

// Keeps the run of list lines starting at `block` in the right QTextList: the list of the line above
// when that one is of the same kind, otherwise a list of its own (not one shared with an earlier run).
void settleListRunAt(const QTextBlock& block) {
    if (!block.isValid()) return;
    QTextList* list = block.textList();
    if (!list) return;
    const ListGroup group = groupOf(block);
    const QTextBlock previous = block.previous();
    QTextList* target = nullptr;
    if (previous.isValid() && previous.textList() && groupOf(previous) == group) {
        target = previous.textList();
        if (target == list) return;
    } else {
        if (list->item(0) == block) return;
        target = nullptr;
    }
    QTextBlock at = block;
    while (at.isValid() && at.textList() == list && groupOf(at) == group) {
        const QTextBlock next = at.next();
        if (target) {
            moveIntoList(at, target);
        } else {
            QTextCursor cursor(at);
            target = cursor.createList(listFormatFor(group));
        }
        at = next;
    }
}

void applyLineAttributes(QTextBlock block, const NoteAttributes& attributes, bool settleFollowing) {
    QTextBlockFormat format;
    QJsonObject extra = attributes;
    int level = 0;
    if (const QJsonValue header = attributes.value(headerAttribute); isWholeNumber(header)) {
        level = int(header.toInteger());
        format.setHeadingLevel(level);
        extra.remove(headerAttribute);
    }
    QString kind;
    if (const QJsonValue list = attributes.value(listAttribute); isListKind(list)) {
        kind = list.toString();
        extra.remove(listAttribute);
    }
    if (!extra.isEmpty()) format.setProperty(note_format::lineExtra, objectText(extra));
    const NoteBlockSpacing spacing = noteBlockSpacing(level, extra.contains(codeBlockKey));
    format.setTopMargin(spacing.above);
    format.setBottomMargin(spacing.below);
    if (kind == noteListChecked) format.setMarker(QTextBlockFormat::MarkerType::Checked);
    if (kind == noteListUnchecked) format.setMarker(QTextBlockFormat::MarkerType::Unchecked);

    const ListGroup group = groupOf(kind);
    QTextCursor cursor(block);
    QTextList* join = nullptr;
    if (group != ListGroup::none) {
        const QTextBlock previous = block.previous();
        if (previous.isValid() && previous.textList() && groupOf(previous) == group)
            join = previous.textList();
    }
    if (join) format.setObjectIndex(join->objectIndex());
    const QTextBlock next = block.next();
    cursor.setBlockFormat(format);
    if (group != ListGroup::none && !join) cursor.createList(listFormatFor(group));
    if (settleFollowing) settleListRunAt(next);
}

struct Line {
    std::vector<const NoteOperation*> pieces; // texts without line ends, and embeds
    std::vector<QString> texts;               // the text of each piece (empty for an embed)
    NoteAttributes attributes;
};

void insertPiece(QTextCursor& cursor, const NoteOperation& op, const QString& text) {
    if (op.embed)
        cursor.insertText(QString(QChar(objectCharacter)), noteEmbedFormat(*op.embed, op.attributes));
    else if (!text.isEmpty())
        cursor.insertText(text, noteTextFormat(op.attributes));
}
} // namespace

// ---- Sizes ----------------------------------------------------------------------------------------------

qreal noteBlockFontSize(int headingLevel) {
    static constexpr std::array<qreal, 7> sizes{16, 30, 25, 21.5, 19, 16, 16};
    if (headingLevel <= 0) return sizes[0];
    return sizes[size_t(std::clamp(headingLevel, 1, 6))];
}

NoteBlockSpacing noteBlockSpacing(int headingLevel, bool codeBlock) {
    static constexpr std::array<NoteBlockSpacing, 7> spacing{
        {{0, 14}, {28, 10}, {24, 8}, {22, 8}, {20, 6}, {18, 6}, {16, 6}}};
    if (headingLevel > 0) return spacing[size_t(std::clamp(headingLevel, 1, 6))];
    if (codeBlock) return {6, 14};
    return spacing[0];
}

// ---- Formats --------------------------------------------------------------------------------------------

QTextCharFormat noteTextFormat(const NoteAttributes& attributes) {
    QTextCharFormat format;
    QJsonObject extra = attributes;
    if (attributes.value(boldKey) == QJsonValue(true)) {
        format.setFontWeight(QFont::Bold);
        extra.remove(boldKey);
    }
    if (attributes.value(italicKey) == QJsonValue(true)) {
        format.setFontItalic(true);
        extra.remove(italicKey);
    }
    if (attributes.value(codeKey) == QJsonValue(true)) {
        format.setProperty(note_format::inlineCode, true);
        extra.remove(codeKey);
    }
    if (const QJsonValue link = attributes.value(linkKey); link.isString()) {
        format.setAnchor(true);
        format.setAnchorHref(link.toString());
        extra.remove(linkKey);
    }
    if (!extra.isEmpty()) format.setProperty(note_format::inlineExtra, objectText(extra));
    return format;
}

NoteAttributes noteTextAttributes(const QTextCharFormat& format) {
    NoteAttributes attributes = objectFrom(format.property(note_format::inlineExtra));
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold)
        attributes.insert(boldKey, true);
    if (format.fontItalic()) attributes.insert(italicKey, true);
    if (format.boolProperty(note_format::inlineCode)) attributes.insert(codeKey, true);
    if (format.isAnchor()) attributes.insert(linkKey, format.anchorHref());
    return attributes;
}

QTextCharFormat noteEmbedFormat(const NoteEmbed& embed, const NoteAttributes& attributes) {
    QTextCharFormat format;
    format.setObjectType(noteEmbedObjectType);
    format.setProperty(note_format::embedType, embed.type);
    format.setProperty(note_format::embedData, notes::jsonText(QJsonArray{embed.data}));
    format.setProperty(note_format::embedId, nextEmbedId());
    if (!attributes.isEmpty()) format.setProperty(note_format::inlineExtra, objectText(attributes));
    return format;
}

std::optional<NoteEmbed> noteEmbedOf(const QTextCharFormat& format) {
    if (format.objectType() != noteEmbedObjectType) return std::nullopt;
    const QJsonArray data =
        QJsonDocument::fromJson(format.stringProperty(note_format::embedData).toUtf8()).array();
    return NoteEmbed{format.stringProperty(note_format::embedType), data.isEmpty() ? QJsonValue() : data[0]};
}

QString noteListKind(const QTextBlock& block) {
    if (!block.textList()) return {};
    switch (block.blockFormat().marker()) {
    case QTextBlockFormat::MarkerType::Checked:
        return noteListChecked;
    case QTextBlockFormat::MarkerType::Unchecked:
        return noteListUnchecked;
    case QTextBlockFormat::MarkerType::NoMarker:
        break;
    }
    return block.textList()->format().style() == QTextListFormat::ListDecimal ? noteListOrdered
                                                                              : noteListBullet;
}

bool isNoteCodeBlockLine(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(note_format::lineExtra) &&
           objectFrom(format.property(note_format::lineExtra)).contains(codeBlockKey);
}

NoteAttributes noteLineAttributes(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    NoteAttributes attributes = objectFrom(format.property(note_format::lineExtra));
    if (format.headingLevel() > 0) attributes.insert(headerAttribute, format.headingLevel());
    if (const QString kind = noteListKind(block); !kind.isEmpty()) attributes.insert(listAttribute, kind);
    return attributes;
}

void setNoteLineAttributes(QTextBlock block, const NoteAttributes& attributes) {
    applyLineAttributes(block, attributes, true);
}

// ---- Whole documents and ranges --------------------------------------------------------------------------

void loadNoteDocument(QTextDocument& target, const NoteDocument& document) {
    // Undo off while filling: that also empties the stack, so opening a note is not an edit.
    target.setUndoRedoEnabled(false);
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    Line line;
    bool first = true;
    auto finishLine = [&](const NoteAttributes& attributes) {
        if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        for (size_t i = 0; i < line.pieces.size(); ++i)
            insertPiece(cursor, *line.pieces[i], line.texts[i]);
        applyLineAttributes(cursor.block(), attributes, false);
        line.pieces.clear();
        line.texts.clear();
    };
    const auto& operations = document.operations();
    for (size_t i = 0; i < operations.size(); ++i) {
        const NoteOperation& op = operations[i];
        if (op.embed) {
            line.pieces.push_back(&op);
            line.texts.emplace_back();
            continue;
        }
        // A stored "\r\n" or lone "\r" ends a line like "\n" (the text cursor would otherwise start a line
        // of its own at each "\r"); the row itself changes only when the note is next edited.
        QString text = op.text;
        if (text.contains(u'\r')) {
            const bool lineFeedNext = i + 1 < operations.size() && !operations[i + 1].embed &&
                                      operations[i + 1].text.startsWith(u'\n');
            if (lineFeedNext && text.endsWith(u'\r')) text.chop(1);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        }
        qsizetype start = 0;
        for (qsizetype k = text.indexOf(u'\n'); k >= 0; k = text.indexOf(u'\n', start)) {
            if (k > start) {
                line.pieces.push_back(&op);
                line.texts.push_back(text.mid(start, k - start));
            }
            finishLine(op.attributes);
            start = k + 1;
        }
        if (start < text.size()) {
            line.pieces.push_back(&op);
            line.texts.push_back(text.mid(start));
        }
    }
    if (!line.pieces.empty() || first) finishLine({});
    cursor.endEditBlock();
    target.setUndoRedoEnabled(true);
    target.setModified(false);
}

std::vector<NoteOperation> noteOperationsIn(const QTextDocument& source, int from, int to) {
    std::vector<NoteOperation> operations;
    from = std::max(from, 0);
    to = std::min(to, source.characterCount());
    if (to <= from) return operations;
    for (QTextBlock block = source.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (end <= start) continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == noteEmbedObjectType) {
                const auto embed = noteEmbedOf(format);
                const NoteAttributes attributes = objectFrom(format.property(note_format::inlineExtra));
                for (int k = start; k < end; ++k)
                    operations.push_back(NoteOperation{{}, embed, attributes});
                continue;
            }
            QString text = fragment.text().mid(start - fragment.position(), end - start);
            operations.push_back(NoteOperation{std::move(text), std::nullopt, noteTextAttributes(format)});
        }
        const int lineEnd = block.position() + block.length() - 1;
        if (lineEnd >= from && lineEnd < to)
            operations.push_back(
                NoteOperation{QStringLiteral("\n"), std::nullopt, noteLineAttributes(block)});
    }
    return operations;
}

NoteDocument noteDocumentOf(const QTextDocument& source) {
    return NoteDocument::fromOperationList(noteOperationsIn(source, 0, source.characterCount()));
}

void insertNoteOperations(QTextCursor& cursor, const std::vector<NoteOperation>& operations) {
    cursor.beginEditBlock();
    if (cursor.hasSelection()) cursor.removeSelectedText();
    const int startBlock = cursor.blockNumber();
    for (const NoteOperation& op : operations) {
        if (op.embed) {
            insertPiece(cursor, op, {});
            continue;
        }
        qsizetype start = 0;
        for (qsizetype k = op.text.indexOf(u'\n'); k >= 0; k = op.text.indexOf(u'\n', start)) {
            if (k > start) insertPiece(cursor, op, op.text.mid(start, k - start));
            const NoteAttributes rest = noteLineAttributes(cursor.block());
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            applyLineAttributes(cursor.block().previous(), op.attributes, false);
            applyLineAttributes(cursor.block(), rest, false);
            start = k + 1;
        }
        if (start < op.text.size()) insertPiece(cursor, op, op.text.mid(start));
    }
    // Lists of the pasted lines and of the lines around them settle into runs.
    const QTextDocument* document = cursor.document();
    for (QTextBlock block = document->findBlockByNumber(std::max(startBlock - 1, 0));
         block.isValid() && block.blockNumber() <= cursor.blockNumber() + 1; block = block.next())
        settleListRunAt(block);
    cursor.endEditBlock();
}

} // namespace orvel
