#include "app/core/notes/note_document.h"

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_json.h"
#include "app/core/notes/note_table.h"

#include <QJsonDocument>
#include <algorithm>

namespace orvel {

namespace {
const QString lineEnd = QStringLiteral("\n");

NoteOperation textOperation(QString text, NoteAttributes attributes = {}) {
    return NoteOperation{std::move(text), std::nullopt, std::move(attributes)};
}

// The pieces of a text to insert: runs of text carrying `attributes`, and each "\n" carrying `line`.
std::vector<NoteOperation> textPieces(const QString& text, const NoteAttributes& attributes,
                                      const NoteAttributes& line) {
    std::vector<NoteOperation> pieces;
    qsizetype start = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] != u'\n') continue;
        if (k > start) pieces.push_back(textOperation(text.mid(start, k - start), attributes));
        pieces.push_back(textOperation(lineEnd, line));
        start = k + 1;
    }
    if (start < text.size()) pieces.push_back(textOperation(text.mid(start), attributes));
    return pieces;
}

std::optional<QJsonArray> jsonArrayIn(const QString& content) {
    const auto parsed = notes::parseJsonContainer(content);
    if (!parsed || !parsed->isArray()) return std::nullopt;
    return parsed->toArray();
}

// The text a note shows when its content is not a document.
QString fallbackText(const Note& note) {
    const QString plain = note.contentPlain.trimmed();
    return plain.isEmpty() ? note.content.trimmed() : plain;
}

QString embedPlainText(const NoteEmbed& embed) {
    if (embed.type == u"image") return QString(QChar(noteObjectReplacement));
    if (embed.type == u"table") return NoteTable::decode(embed.data).plainText();
    if (embed.type == u"code") return NoteCodeBlock::decode(embed.data).code;
    return {};
}
} // namespace

NoteDocument::NoteDocument() : ops_{textOperation(lineEnd)} {}

std::optional<NoteDocument> NoteDocument::fromOperations(const QJsonArray& operations) {
    NoteDocument document;
    document.ops_.clear();
    document.ops_.reserve(size_t(operations.size()));
    for (const QJsonValue& element : operations) {
        if (!element.isObject()) return std::nullopt;
        const QJsonObject operation = element.toObject();
        if (operation.contains(QLatin1String("retain")) || operation.contains(QLatin1String("delete")))
            return std::nullopt;
        const QJsonValue attributesValue = operation.value(QLatin1String("attributes"));
        NoteAttributes attributes;
        if (attributesValue.isObject())
            attributes = attributesValue.toObject();
        else if (!attributesValue.isUndefined() && !attributesValue.isNull())
            return std::nullopt;
        const QJsonValue insert = operation.value(QLatin1String("insert"));
        if (insert.isString()) {
            document.ops_.push_back(textOperation(insert.toString(), std::move(attributes)));
        } else if (insert.isObject() && insert.toObject().size() == 1) {
            const QJsonObject embed = insert.toObject();
            document.ops_.push_back(NoteOperation{
                {}, NoteEmbed{embed.begin().key(), embed.begin().value()}, std::move(attributes)});
        } else {
            return std::nullopt;
        }
    }
    document.normalize();
    return document;
}

NoteDocument NoteDocument::fromOperationList(std::vector<NoteOperation> operations) {
    NoteDocument document;
    document.ops_ = std::move(operations);
    document.normalize();
    return document;
}

NoteDocument NoteDocument::fromPlainText(const QString& text) {
    NoteDocument document;
    document.insertText(0, text);
    return document;
}

QJsonArray NoteDocument::toOperations() const {
    QJsonArray operations;
    for (const auto& op : ops_) {
        QJsonObject operation;
        if (op.embed)
            operation.insert(QLatin1String("insert"), QJsonObject{{op.embed->type, op.embed->data}});
        else
            operation.insert(QLatin1String("insert"), op.text);
        if (!op.attributes.isEmpty()) operation.insert(QLatin1String("attributes"), op.attributes);
        operations.append(operation);
    }
    return operations;
}

QString NoteDocument::toJson() const {
    return QString::fromUtf8(QJsonDocument(toOperations()).toJson(QJsonDocument::Compact));
}

int NoteDocument::length() const {
    int total = 0;
    for (const auto& op : ops_)
        total += op.length();
    return total;
}

bool NoteDocument::isEmpty() const {
    return ops_.size() == 1 && ops_.front().text == lineEnd && ops_.front().attributes.isEmpty();
}

QString NoteDocument::textIn(int index, int length) const {
    QString text;
    const int end = index + std::max(length, 0);
    int at = 0;
    for (const auto& op : ops_) {
        const int opEnd = at + op.length();
        if (opEnd > index && at < end) {
            if (op.embed)
                text += QChar(noteObjectReplacement);
            else
                text += op.text.mid(std::max(index - at, 0), std::min(end, opEnd) - std::max(index, at));
        }
        if (opEnd >= end) break;
        at = opEnd;
    }
    return text;
}

NoteAttributes NoteDocument::lineAttributesAt(int index) const {
    int at = 0;
    for (const auto& op : ops_) {
        const int opEnd = at + op.length();
        if (!op.embed && opEnd > index && op.text.indexOf(u'\n', std::max(index - at, 0)) >= 0)
            return op.attributes;
        at = opEnd;
    }
    return {};
}

size_t NoteDocument::splitAt(int position) {
    int at = 0;
    for (size_t i = 0; i < ops_.size(); ++i) {
        if (position == at) return i;
        const int opEnd = at + ops_[i].length();
        if (position < opEnd) {
            // Only a text can be split: an embed is one character.
            NoteOperation tail = textOperation(ops_[i].text.mid(position - at), ops_[i].attributes);
            ops_[i].text.truncate(position - at);
            ops_.insert(ops_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        at = opEnd;
    }
    return ops_.size();
}

size_t NoteDocument::isolateLineEnds(size_t first, size_t last) {
    std::vector<NoteOperation> pieces;
    for (size_t i = first; i < last; ++i) {
        const NoteOperation& op = ops_[i];
        if (op.embed || op.text == lineEnd || !op.text.contains(u'\n')) {
            pieces.push_back(op);
            continue;
        }
        for (auto& piece : textPieces(op.text, op.attributes, op.attributes))
            pieces.push_back(std::move(piece));
    }
    ops_.erase(ops_.begin() + std::ptrdiff_t(first), ops_.begin() + std::ptrdiff_t(last));
    ops_.insert(ops_.begin() + std::ptrdiff_t(first), pieces.begin(), pieces.end());
    return first + pieces.size();
}

void NoteDocument::normalize() {
    std::vector<NoteOperation> merged;
    merged.reserve(ops_.size());
    for (auto& op : ops_) {
        if (!op.embed && op.text.isEmpty()) continue;
        if (!op.embed && !merged.empty() && !merged.back().embed &&
            merged.back().attributes == op.attributes) {
            merged.back().text += op.text;
            continue;
        }
        merged.push_back(std::move(op));
    }
    if (merged.empty() || merged.back().embed || !merged.back().text.endsWith(u'\n')) {
        if (!merged.empty() && !merged.back().embed && merged.back().attributes.isEmpty())
            merged.back().text += lineEnd;
        else
            merged.push_back(textOperation(lineEnd));
    }
    ops_ = std::move(merged);
}

void NoteDocument::insertText(int index, const QString& text, const NoteAttributes& attributes) {
    if (text.isEmpty()) return;
    index = std::clamp(index, 0, length() - 1);
    const NoteAttributes line = lineAttributesAt(index);
    const size_t at = splitAt(index);
    const auto pieces = textPieces(text, attributes, line);
    ops_.insert(ops_.begin() + std::ptrdiff_t(at), pieces.begin(), pieces.end());
    normalize();
}

void NoteDocument::insertEmbed(int index, const NoteEmbed& embed, const NoteAttributes& attributes) {
    index = std::clamp(index, 0, length() - 1);
    const size_t at = splitAt(index);
    ops_.insert(ops_.begin() + std::ptrdiff_t(at), NoteOperation{{}, embed, attributes});
    normalize();
}

void NoteDocument::remove(int index, int length) {
    const int last = this->length() - 1;
    index = std::clamp(index, 0, last);
    const int end = std::clamp(index + std::max(length, 0), index, last);
    if (end == index) return;
    const size_t first = splitAt(index);
    const size_t stop = splitAt(end);
    ops_.erase(ops_.begin() + std::ptrdiff_t(first), ops_.begin() + std::ptrdiff_t(stop));
    normalize();
}

void NoteDocument::formatText(int index, int length, const QString& key, const QJsonValue& value) {
    const int total = this->length();
    index = std::clamp(index, 0, total);
    const int end = std::clamp(index + std::max(length, 0), index, total);
    if (end == index) return;
    const size_t first = splitAt(index);
    const size_t stop = isolateLineEnds(first, splitAt(end));
    for (size_t i = first; i < stop; ++i) {
        NoteOperation& op = ops_[i];
        if (op.embed || op.text == lineEnd) continue;
        if (value.isNull() || value.isUndefined())
            op.attributes.remove(key);
        else
            op.attributes.insert(key, value);
    }
    normalize();
}

void NoteDocument::setLineAttributes(int index, int length, const NoteAttributes& attributes) {
    const int last = this->length() - 1;
    index = std::clamp(index, 0, last);
    const int lastTouched = std::clamp(length > 0 ? index + length - 1 : index, index, last);
    // The line end that closes the last line touched: the document ends with one, so there is one.
    const int closing = index + int(textIn(index, last + 1 - index).indexOf(u'\n', lastTouched - index));
    const size_t first = splitAt(index);
    const size_t stop = isolateLineEnds(first, splitAt(closing + 1));
    for (size_t i = first; i < stop; ++i)
        if (!ops_[i].embed && ops_[i].text == lineEnd) ops_[i].attributes = attributes;
    normalize();
}

// ---- Reading a stored body ----------------------------------------------------------------------------

NoteDocument noteDocumentFromContent(const QString& content) {
    if (content.trimmed().isEmpty()) return {};
    const auto operations = jsonArrayIn(content);
    if (!operations) return {};
    return NoteDocument::fromOperations(*operations).value_or(NoteDocument());
}

NoteDocument readNoteDocument(const Note& note) {
    if (const auto operations = jsonArrayIn(note.content))
        if (auto document = NoteDocument::fromOperations(*operations)) return std::move(*document);
    const QString text = fallbackText(note);
    return text.isEmpty() ? NoteDocument() : NoteDocument::fromPlainText(text);
}

QString notePlainText(const NoteDocument& document) {
    QString text;
    for (const auto& op : document.operations())
        text += op.embed ? embedPlainText(*op.embed) : op.text;
    text.remove(QChar(noteObjectReplacement));
    return text.trimmed();
}

QJsonArray decodeNoteDelta(const Note& note) {
    if (auto operations = jsonArrayIn(note.content)) return std::move(*operations);
    const QString text = fallbackText(note);
    if (text.isEmpty()) return {};
    return QJsonArray{QJsonObject{{QLatin1String("insert"), text + lineEnd}}};
}

} // namespace orvel
