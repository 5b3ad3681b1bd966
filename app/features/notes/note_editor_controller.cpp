#include "app/features/notes/note_editor_controller.h"

#include "app/core/async/detached.h"
#include "app/core/notes/note_json.h"
#include "app/features/notes/note_embed_inserts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>
#include <algorithm>

namespace orvel {

// ---- Embed list
// ---------------------------------------------------------------------------------------------

NoteEmbedListModel::NoteEmbedListModel(QObject* parent)
    : RowListModel({{"offset", [](const Entry& e) { return QVariant(e.offset); }},
                    {"embedType", [](const Entry& e) { return QVariant(e.type); }},
                    {"embedData", [](const Entry& e) { return e.data.toVariant(); }},
                    {"embedId", [](const Entry& e) { return QVariant(e.id); }},
                    {"rect", [](const Entry& e) { return QVariant(e.rect); }}},
                   parent) {}

void NoteEmbedListModel::setEntries(QList<Entry> entries) {
    QList<Entry>& current = mutableRows();
    const bool sameEmbeds =
        entries.size() == current.size() &&
        std::equal(entries.begin(), entries.end(), current.begin(),
                   [](const Entry& a, const Entry& b) { return a.id == b.id && a.type == b.type; });
    if (!sameEmbeds) {
        resetRows(std::move(entries));
        return;
    }
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (entries[row] == current[row]) continue;
        current[row] = entries[row];
        rowChanged(int(row));
    }
}

// ---- Controller
// ---------------------------------------------------------------------------------------------

namespace {
const QString lineEnd = QStringLiteral("\n");
const QString listKey = QStringLiteral("list");
const QString headerKey = QStringLiteral("header");

class EditorEvents : public QObject {
public:
    EditorEvents(NoteEditorController* controller) : QObject(controller), controller_(controller) {}
    bool eventFilter(QObject*, QEvent* event) override { return controller_->handleEditorEvent(event); }

private:
    NoteEditorController* controller_;
};

bool isSearchShortcut(const QKeyEvent* event) {
    return event->key() == Qt::Key_K && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool isTyping(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Plain text from outside: line ends made "\n", and no object characters (they only stand for embeds).
QString plainFromOutside(QString text) {
    text.replace(QStringLiteral("\r\n"), lineEnd);
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar(noteObjectReplacement));
    return text;
}
} // namespace

NoteEditorController::NoteEditorController(QObject* parent)
    : QObject(parent), ownDocument_(new QTextDocument(this)), objects_(new NoteEmbedObjects(this)),
      embeds_(new NoteEmbedListModel(this)), eventFilter_(new EditorEvents(this)) {
    ownDocument_->setTextWidth(720);
    attachDocument(ownDocument_);
}

NoteEditorController::~NoteEditorController() {
    if (editor_) editor_->removeEventFilter(eventFilter_);
    // The highlighter belongs to whichever document it styles; it goes with this controller.
    delete highlighter_;
}

void NoteEditorController::attachDocument(QTextDocument* document) {
    if (document_) document_->disconnect(this);
    delete highlighter_;
    document_ = document;
    dropReadBack();
    highlighter_ = new NoteBodyHighlighter(document);
    highlighter_->setDark(dark_);
    document->documentLayout()->registerHandler(noteEmbedObjectType, objects_);
    connect(document, &QTextDocument::undoAvailable, this, &NoteEditorController::undoStateChanged);
    connect(document, &QTextDocument::redoAvailable, this, &NoteEditorController::undoStateChanged);
    connect(document, &QTextDocument::modificationChanged, this, &NoteEditorController::modifiedChanged);
    connect(document, &QTextDocument::contentsChange, this, &NoteEditorController::dropReadBack);
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        scheduleEmbedRefresh();
        emit formatStateChanged();
    });
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &NoteEditorController::scheduleEmbedRefresh);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &NoteEditorController::scheduleEmbedRefresh);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &NoteEditorController::documentHeightChanged);
    emit documentHeightChanged();
}

qreal NoteEditorController::documentHeight() const {
    return document_ ? document_->documentLayout()->documentSize().height() : 0;
}

void NoteEditorController::setEditor(QQuickItem* editor) {
    if (editor_ == editor) return;
    if (editor_) {
        editor_->removeEventFilter(eventFilter_);
        editor_->disconnect(this);
    }
    editor_ = editor;
    QTextDocument* document = ownDocument_;
    if (editor) {
        if (auto* quick = editor->property("textDocument").value<QQuickTextDocument*>())
            document = quick->textDocument();
        editor->installEventFilter(eventFilter_);
        for (const char* signal : {SIGNAL(selectionStartChanged()), SIGNAL(selectionEndChanged()),
                                   SIGNAL(cursorPositionChanged())}) {
            connect(editor, signal, this, SLOT(dropMovedPendingFormat()));
            connect(editor, signal, this, SIGNAL(formatStateChanged()));
        }
    }
    if (document != document_) {
        const NoteDocument current = this->document();
        attachDocument(document);
        load(current);
    }
    emit editorChanged();
}

void NoteEditorController::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    if (highlighter_) highlighter_->setDark(dark);
    objects_->setDark(dark);
    document_->markContentsDirty(0, document_->characterCount());
    emit darkChanged();
}

void NoteEditorController::setImageResolver(NoteEmbedObjects::ImageResolver resolver) {
    objects_->setImageResolver(std::move(resolver));
    document_->markContentsDirty(0, document_->characterCount());
}

// ---- The note ---------------------------------------------------------------------------------------------

void NoteEditorController::load(const NoteDocument& document) {
    objects_->clearViewSizes();
    loadNoteDocument(*document_, document);
    setSelection(NoteSelection::caret(0));
    refreshEmbeds();
    emit undoStateChanged();
    emit modifiedChanged();
}

void NoteEditorController::loadContent(const QString& content) {
    load(noteDocumentFromContent(content));
}

NoteDocument NoteEditorController::document() const {
    if (!readBack_) readBack_ = noteDocumentOf(*document_);
    return *readBack_;
}

QString NoteEditorController::contentJson() const {
    if (!readBackJson_) readBackJson_ = document().toJson();
    return *readBackJson_;
}

void NoteEditorController::dropReadBack() {
    readBack_.reset();
    readBackJson_.reset();
}

QString NoteEditorController::textIn(int index, int length) const {
    const int end = std::min(index + std::max(length, 0), document_->characterCount());
    index = std::clamp(index, 0, end);
    QString text;
    text.reserve(end - index);
    for (int at = index; at < end; ++at) {
        const QChar c = document_->characterAt(at);
        text += c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
    }
    return text;
}

// ---- Selection
// ---------------------------------------------------------------------------------------------

NoteSelection NoteEditorController::selection() const {
    if (!editor_) return selection_;
    const int start = editor_->property("selectionStart").toInt();
    const int end = editor_->property("selectionEnd").toInt();
    return {std::min(start, end), std::max(start, end)};
}

void NoteEditorController::setSelection(const NoteSelection& selection) {
    if (!editor_) {
        selection_ = selection;
        dropMovedPendingFormat();
        emit formatStateChanged();
        return;
    }
    if (!selection.isValid()) return;
    const int last = document_->characterCount() - 1;
    QMetaObject::invokeMethod(editor_, "select", Q_ARG(int, std::clamp(selection.start, 0, last)),
                              Q_ARG(int, std::clamp(selection.end, 0, last)));
}

void NoteEditorController::shiftSelection(int index, int removed, int inserted) {
    // An editor item keeps its own cursor, which the document moves along.
    if (editor_ || !selection_.isValid()) return;
    auto move = [&](int position) {
        if (position <= index) return position;
        if (position >= index + removed) return position - removed + inserted;
        return index;
    };
    selection_ = {move(selection_.start), move(selection_.end)};
}

QTextCursor NoteEditorController::cursorFor(int anchor, int position) const {
    QTextCursor cursor(document_);
    const int last = document_->characterCount() - 1;
    cursor.setPosition(std::clamp(anchor, 0, last));
    cursor.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    return cursor;
}

// ---- Edits
// -------------------------------------------------------------------------------------------------

void NoteEditorController::beginEditGroup() {
    dropReadBack();
    if (groupDepth_++ > 0) return;
    groupCursor_ = QTextCursor(document_);
    groupCursor_.beginEditBlock();
}

void NoteEditorController::endEditGroup() {
    dropReadBack();
    if (groupDepth_ == 0 || --groupDepth_ > 0) return;
    groupCursor_.endEditBlock();
}

void NoteEditorController::removeRange(int index, int end) {
    // A removed line end joins two lines into the second one's line, as the stored form has it.
    const QTextBlock first = document_->findBlock(index);
    const QTextBlock last = document_->findBlock(end);
    const bool joinsLines = first != last;
    const NoteAttributes lastLine = joinsLines ? noteLineAttributes(last) : NoteAttributes();
    QTextCursor cursor = cursorFor(index, end);
    cursor.removeSelectedText();
    if (joinsLines) setNoteLineAttributes(document_->findBlock(index), lastLine);
}

void NoteEditorController::replaceText(int index, int length, const QString& text,
                                       const NoteAttributes& attributes) {
    const int last = document_->characterCount() - 1;
    index = std::clamp(index, 0, last);
    const int end = std::clamp(index + std::max(length, 0), index, last);
    NoteEditGroup group(*this);
    if (end > index) removeRange(index, end);
    if (!text.isEmpty()) {
        QTextCursor cursor = cursorFor(index, index);
        const QTextCharFormat format = noteTextFormat(attributes);
        qsizetype start = 0;
        for (qsizetype k = text.indexOf(u'\n'); k >= 0; k = text.indexOf(u'\n', start)) {
            if (k > start) cursor.insertText(text.mid(start, k - start), format);
            // Both parts keep the line's attributes.
            cursor.insertBlock(cursor.blockFormat(), QTextCharFormat());
            start = k + 1;
        }
        if (start < text.size()) cursor.insertText(text.mid(start), format);
    }
    shiftSelection(index, end - index, int(text.size()));
}

void NoteEditorController::replaceWithEmbed(int index, int length, const NoteEmbed& embed) {
    const int last = document_->characterCount() - 1;
    index = std::clamp(index, 0, last);
    const int end = std::clamp(index + std::max(length, 0), index, last);
    NoteEditGroup group(*this);
    if (end > index) removeRange(index, end);
    QTextCursor cursor = cursorFor(index, index);
    cursor.insertText(QString(QChar(noteObjectReplacement)), noteEmbedFormat(embed));
    shiftSelection(index, end - index, 1);
}

void NoteEditorController::formatText(int index, int length, const QString& key, const QJsonValue& value) {
    const int end = std::min(index + std::max(length, 0), document_->characterCount());
    index = std::max(index, 0);
    if (end <= index) return;
    NoteEditGroup group(*this);
    struct Piece {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (QTextBlock block = document_->findBlock(index); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(fragment.position(), index);
            const int to = std::min(fragment.position() + fragment.length(), end);
            const QTextCharFormat format = fragment.charFormat();
            if (to <= from || format.objectType() != QTextFormat::NoObject) continue;
            NoteAttributes attributes = noteTextAttributes(format);
            if (value.isNull() || value.isUndefined())
                attributes.remove(key);
            else
                attributes.insert(key, value);
            pieces.push_back({from, to, noteTextFormat(attributes)});
        }
    }
    for (const Piece& piece : pieces)
        cursorFor(piece.from, piece.to).setCharFormat(piece.format);
}

void NoteEditorController::setLineAttributes(int index, int length, const NoteAttributes& attributes) {
    const int last = document_->characterCount() - 1;
    index = std::clamp(index, 0, last);
    const int lastTouched = std::clamp(length > 0 ? index + length - 1 : index, index, last);
    QList<QTextBlock> blocks;
    for (QTextBlock block = document_->findBlock(index); block.isValid() && block.position() <= lastTouched;
         block = block.next())
        blocks << block;
    setLineAttributesOf(blocks, [&](const NoteAttributes&) { return attributes; });
}

void NoteEditorController::setLineAttributesOf(const QList<QTextBlock>& blocks,
                                               const std::function<NoteAttributes(NoteAttributes)>& change) {
    NoteEditGroup group(*this);
    for (const QTextBlock& block : blocks)
        setNoteLineAttributes(block, change(noteLineAttributes(block)));
}

QList<QTextBlock> NoteEditorController::selectedBlocks() const {
    const NoteRange range = selectedRange(*this);
    QList<QTextBlock> blocks;
    const int lastTouched = range.length > 0 ? range.index + range.length - 1 : range.index;
    for (QTextBlock block = document_->findBlock(range.index);
         block.isValid() && block.position() <= lastTouched; block = block.next())
        blocks << block;
    return blocks;
}

// ---- Formats at the selection
// --------------------------------------------------------------------------------

NoteAttributes NoteEditorController::caretAttributes(int at) const {
    if (at == 0 || textIn(at - 1, 1) == lineEnd) return {};
    const QTextCharFormat format = cursorFor(at, at).charFormat();
    return format.objectType() == QTextFormat::NoObject ? noteTextAttributes(format) : NoteAttributes();
}

const NoteAttributes* NoteEditorController::pendingAttributesAt(int at) const {
    if (!pendingFormat_ || pendingFormat_->at != at ||
        pendingFormat_->documentLength != document_->characterCount())
        return nullptr;
    return &pendingFormat_->attributes;
}

void NoteEditorController::dropMovedPendingFormat() {
    const NoteRange range = selectedRange(*this);
    if (pendingFormat_ && (range.length != 0 || !pendingAttributesAt(range.index))) pendingFormat_.reset();
}

QJsonValue NoteEditorController::inlineStateAtSelection(const QString& key) const {
    const NoteRange range = selectedRange(*this);
    if (range.length == 0) {
        // The caret shows what typing there will take: a format toggled there, else the text before it
        // on its line.
        if (const NoteAttributes* pending = pendingAttributesAt(range.index)) return pending->value(key);
        return caretAttributes(range.index).value(key);
    }
    std::optional<QJsonValue> common;
    for (const NoteOperation& op : noteOperationsIn(*document_, range.index, range.index + range.length)) {
        if (op.embed || op.text == lineEnd) continue;
        const QJsonValue value = op.attributes.value(key);
        if (!common)
            common = value;
        else if (*common != value)
            return {};
    }
    return common.value_or(QJsonValue());
}

int NoteEditorController::headerLevel() const {
    const NoteRange range = selectedRange(*this);
    return document_->findBlock(range.index).blockFormat().headingLevel();
}

QString NoteEditorController::listKind() const {
    return noteListKind(document_->findBlock(selectedRange(*this).index));
}

void NoteEditorController::toggleInline(const QString& key) {
    const NoteRange range = selectedRange(*this);
    const bool on = inlineStateAtSelection(key) == QJsonValue(true);
    if (range.length == 0) {
        // Nothing selected: the format is for the text typed next at the caret.
        const NoteAttributes* pending = pendingAttributesAt(range.index);
        NoteAttributes attributes = pending ? *pending : caretAttributes(range.index);
        if (on)
            attributes.remove(key);
        else
            attributes.insert(key, true);
        pendingFormat_ = PendingFormat{range.index, document_->characterCount(), std::move(attributes)};
        emit formatStateChanged();
        return;
    }
    formatText(range.index, range.length, key, on ? QJsonValue() : QJsonValue(true));
}

void NoteEditorController::toggleBold() {
    toggleInline(QStringLiteral("bold"));
}
void NoteEditorController::toggleItalic() {
    toggleInline(QStringLiteral("italic"));
}
void NoteEditorController::toggleCode() {
    toggleInline(QStringLiteral("code"));
}

void NoteEditorController::setLink(const QString& url) {
    const NoteRange range = selectedRange(*this);
    if (range.length == 0) return;
    formatText(range.index, range.length, QStringLiteral("link"),
               url.trimmed().isEmpty() ? QJsonValue() : QJsonValue(url.trimmed()));
}

void NoteEditorController::setHeader(int level) {
    setLineAttributesOf(selectedBlocks(), [level](NoteAttributes attributes) {
        if (level > 0) {
            attributes.insert(headerKey, level);
            attributes.remove(listKey);
        } else {
            attributes.remove(headerKey);
        }
        return attributes;
    });
}

void NoteEditorController::toggleList(const QString& kind) {
    auto group = [](const QString& k) { return k == noteListChecked ? noteListUnchecked : k; };
    const QList<QTextBlock> blocks = selectedBlocks();
    const bool all = !kind.isEmpty() && std::all_of(blocks.begin(), blocks.end(), [&](const QTextBlock& b) {
        return group(noteListKind(b)) == group(kind);
    });
    setLineAttributesOf(blocks, [&](NoteAttributes attributes) {
        if (kind.isEmpty() || all) {
            attributes.remove(listKey);
        } else {
            const QString current = attributes.value(listKey).toString();
            // A line already in a checklist keeps its box.
            if (group(kind) != noteListUnchecked || group(current) != noteListUnchecked)
                attributes.insert(listKey, group(kind));
            attributes.remove(headerKey);
        }
        return attributes;
    });
}

// ---- Embeds
// ------------------------------------------------------------------------------------------------

std::optional<NoteEmbed> NoteEditorController::embedAt(int offset) const {
    if (offset < 0 || offset >= document_->characterCount() - 1) return std::nullopt;
    if (document_->characterAt(offset) != QChar(noteObjectReplacement)) return std::nullopt;
    return noteEmbedOf(cursorFor(offset + 1, offset + 1).charFormat());
}

void NoteEditorController::replaceEmbedAt(int offset, const NoteEmbed& embed) {
    if (!embedAt(offset)) return;
    const NoteSelection kept = selection();
    const QTextCharFormat old = cursorFor(offset + 1, offset + 1).charFormat();
    QTextCharFormat format = noteEmbedFormat(embed);
    // The same embed to its view, and the attributes it carried.
    format.setProperty(note_format::embedId, old.property(note_format::embedId));
    if (old.hasProperty(note_format::inlineExtra))
        format.setProperty(note_format::inlineExtra, old.property(note_format::inlineExtra));
    {
        NoteEditGroup group(*this);
        cursorFor(offset, offset + 1).insertText(QString(QChar(noteObjectReplacement)), format);
    }
    setSelection(kept);
}

void NoteEditorController::replaceEmbedAt(int offset, const QString& type, const QVariant& data) {
    replaceEmbedAt(offset, NoteEmbed{type, QJsonValue::fromVariant(data)});
}

void NoteEditorController::removeEmbedAt(int offset) {
    if (!embedAt(offset)) return;
    {
        NoteEditGroup group(*this);
        cursorFor(offset, offset + 1).removeSelectedText();
        shiftSelection(offset, 1, 0);
    }
    setCaret(offset);
}

void NoteEditorController::setEmbedSize(int offset, qreal width, qreal height) {
    if (!embedAt(offset)) return;
    const qint64 id =
        cursorFor(offset + 1, offset + 1).charFormat().property(note_format::embedId).toLongLong();
    if (!objects_->setViewSize(id, QSizeF(width, height))) return;
    document_->markContentsDirty(offset, 1);
    // The text below the embed moved: the body draws each block again where it now lies.
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    for (QTextBlock block = document_->findBlock(offset); block.isValid(); block = block.next())
        emit layout->updateBlock(block);
}

void NoteEditorController::scheduleEmbedRefresh() {
    if (embedRefreshPending_) return;
    embedRefreshPending_ = true;
    QTimer::singleShot(0, this, &NoteEditorController::refreshEmbeds);
}

void NoteEditorController::refreshEmbeds() {
    embedRefreshPending_ = false;
    QList<NoteEmbedListModel::Entry> entries;
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != noteEmbedObjectType) continue;
            const auto embed = noteEmbedOf(format);
            const QRectF blockRect = layout->blockBoundingRect(block);
            for (int k = 0; k < fragment.length(); ++k) {
                const int offset = fragment.position() + k;
                QRectF rect;
                if (const QTextLayout* text = block.layout(); text && text->lineCount() > 0) {
                    const int inBlock = offset - block.position();
                    const QTextLine line = text->lineForTextPosition(inBlock);
                    const QSizeF size = objects_->intrinsicSize(document_, offset, format);
                    if (line.isValid())
                        rect = QRectF(blockRect.left() + line.cursorToX(inBlock),
                                      blockRect.top() + line.y() + line.ascent() - size.height(),
                                      size.width(), size.height());
                }
                entries.push_back({format.property(note_format::embedId).toLongLong(), offset, embed->type,
                                   embed->data, rect});
            }
        }
    }
    embeds_->setEntries(std::move(entries));
}

// ---- Undo
// --------------------------------------------------------------------------------------------------

void NoteEditorController::undo() {
    QTextCursor cursor = cursorFor(selection().start, selection().end);
    document_->undo(&cursor);
    setSelection({cursor.selectionStart(), cursor.selectionEnd()});
}

void NoteEditorController::redo() {
    QTextCursor cursor = cursorFor(selection().start, selection().end);
    document_->redo(&cursor);
    setSelection({cursor.selectionStart(), cursor.selectionEnd()});
}

// ---- Points
// ------------------------------------------------------------------------------------------------

QString NoteEditorController::linkAt(const QPointF& point) const {
    const int position = document_->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0) return {};
    const QTextCharFormat format = cursorFor(position + 1, position + 1).charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

bool NoteEditorController::toggleCheckAt(const QPointF& point) {
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (point.y() < rect.top()) break;
        if (point.y() >= rect.bottom()) continue;
        const QString kind = noteListKind(block);
        const QTextLayout* text = block.layout();
        if ((kind != noteListChecked && kind != noteListUnchecked) || !text || text->lineCount() == 0)
            return false;
        const QTextLine first = text->lineAt(0);
        const qreal textLeft = rect.left() + first.x();
        const bool onBox = point.x() < textLeft && point.x() >= textLeft - document_->indentWidth() &&
                           point.y() < rect.top() + first.y() + first.height();
        if (!onBox) return false;
        NoteAttributes attributes = noteLineAttributes(block);
        attributes.insert(listKey, kind == noteListChecked ? noteListUnchecked : noteListChecked);
        NoteEditGroup group(*this);
        setNoteLineAttributes(block, attributes);
        return true;
    }
    return false;
}

QRectF NoteEditorController::caretRectAt(int offset) const {
    offset = std::clamp(offset, 0, document_->characterCount() - 1);
    const QTextBlock block = document_->findBlock(offset);
    const QRectF blockRect = document_->documentLayout()->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    if (!text || text->lineCount() == 0) return {blockRect.topLeft(), QSizeF(1, blockRect.height())};
    const int inBlock = offset - block.position();
    const QTextLine line = text->lineForTextPosition(inBlock);
    if (!line.isValid()) return {blockRect.topLeft(), QSizeF(1, blockRect.height())};
    return {blockRect.left() + line.cursorToX(inBlock), blockRect.top() + line.y(), 1, line.height()};
}

QTextCharFormat NoteEditorController::displayFormatAt(int offset) const {
    QTextCharFormat format = cursorFor(offset + 1, offset + 1).charFormat();
    const QTextBlock block = document_->findBlock(offset);
    if (const QTextLayout* text = block.layout()) {
        const int inBlock = offset - block.position();
        for (const QTextLayout::FormatRange& range : text->formats())
            if (inBlock >= range.start && inBlock < range.start + range.length) format.merge(range.format);
    }
    return format;
}

// ---- Typing
// ------------------------------------------------------------------------------------------------

void NoteEditorController::newLine() {
    const NoteRange range = selectedRange(*this);
    NoteEditGroup group(*this);
    if (range.length > 0) replaceText(range.index, range.length, QString());
    const int at = range.index;
    const QTextBlock block = document_->findBlock(at);
    const NoteAttributes line = noteLineAttributes(block);
    const QString kind = line.value(listKey).toString();
    if (!kind.isEmpty() && block.length() == 1) {
        NoteAttributes plain = line;
        plain.remove(listKey);
        setNoteLineAttributes(block, plain);
        setCaret(at);
        return;
    }
    replaceText(at, 0, lineEnd);
    const QTextBlock next = document_->findBlock(at + 1);
    NoteAttributes nextLine = line;
    if (line.contains(headerKey) && next.length() == 1) nextLine.remove(headerKey);
    if (kind == noteListChecked) nextLine.insert(listKey, noteListUnchecked);
    if (nextLine != line) setNoteLineAttributes(next, nextLine);
    setCaret(at + 1);
}

void NoteEditorController::typeText(const QString& text) {
    if (text.isEmpty()) return;
    const NoteRange range = selectedRange(*this);
    std::optional<NoteAttributes> pending;
    if (const NoteAttributes* attributes = range.length == 0 ? pendingAttributesAt(range.index) : nullptr)
        pending = *attributes;
    pendingFormat_.reset();
    NoteEditGroup group(*this);
    if (range.length > 0) replaceText(range.index, range.length, QString());
    int at = range.index;
    const QString embed{QChar(noteObjectReplacement)};
    const bool afterEmbed = at > 0 && textIn(at - 1, 1) == embed && embedAt(at - 1);
    const bool beforeEmbed = textIn(at, 1) == embed && embedAt(at);
    if (afterEmbed) {
        replaceText(at, 0, lineEnd);
        setNoteLineAttributes(document_->findBlock(at + 1), {});
        ++at;
    }
    if (beforeEmbed) {
        replaceText(at, 0, lineEnd);
        setNoteLineAttributes(document_->findBlock(at), {});
    }
    // Typed text takes a format toggled at the caret, or continues the format before it, never an
    // embed's.
    const QTextCharFormat format = cursorFor(at, at).charFormat();
    QTextCursor cursor = cursorFor(at, at);
    if (pending)
        cursor.insertText(text, noteTextFormat(*pending));
    else
        cursor.insertText(
            text, format.objectType() == QTextFormat::NoObject && !afterEmbed ? format : QTextCharFormat());
    shiftSelection(at, 0, int(text.size()));
    setCaret(at + int(text.size()));
}

// ---- Clipboard
// ---------------------------------------------------------------------------------------------

std::unique_ptr<QMimeData> NoteEditorController::mimeDataFor(int from, int to) const {
    auto data = std::make_unique<QMimeData>();
    QString plain;
    QJsonArray operations;
    for (const NoteOperation& op : noteOperationsIn(*document_, from, to)) {
        QJsonObject operation;
        if (op.embed) {
            operation.insert(QStringLiteral("insert"), QJsonObject{{op.embed->type, op.embed->data}});
            plain += notePlainText(NoteDocument::fromOperationList({op}));
        } else {
            operation.insert(QStringLiteral("insert"), op.text);
            plain += op.text;
        }
        if (!op.attributes.isEmpty()) operation.insert(QStringLiteral("attributes"), op.attributes);
        operations.append(operation);
    }
    data->setText(plain);
    data->setData(QLatin1String(operationsMimeType),
                  QJsonDocument(operations).toJson(QJsonDocument::Compact));
    return data;
}

void NoteEditorController::copy() const {
    const NoteRange range = selectedRange(*this);
    if (range.length == 0) return;
    QGuiApplication::clipboard()->setMimeData(mimeDataFor(range.index, range.index + range.length).release());
}

void NoteEditorController::cut() {
    const NoteRange range = selectedRange(*this);
    if (range.length == 0) return;
    copy();
    replaceText(range.index, range.length, QString());
    setCaret(range.index);
}

void NoteEditorController::paste() {
    runDetached(insertMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)),
                QStringLiteral("note paste"));
}

void NoteEditorController::pasteSelection(int position) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return;
    setCaret(position);
    runDetached(insertMimeData(clipboard->mimeData(QClipboard::Selection)), QStringLiteral("note paste"));
}

QCoro::Task<void> NoteEditorController::insertMimeData(const QMimeData* data) {
    if (!data) co_return;
    const NoteRange range = selectedRange(*this);
    if (data->hasFormat(QLatin1String(operationsMimeType))) {
        const QJsonArray operations =
            QJsonDocument::fromJson(data->data(QLatin1String(operationsMimeType))).array();
        if (auto pasted = NoteDocument::fromOperations(operations)) {
            // fromOperations closes the list with a line end; keep only what was copied.
            std::vector<NoteOperation> ops = pasted->operations();
            const QJsonValue last = operations.isEmpty() ? QJsonValue() : operations.last();
            const bool endsWithLine =
                last.toObject().value(QStringLiteral("insert")).toString().endsWith(u'\n');
            if (!endsWithLine && !ops.empty()) {
                NoteOperation& tail = ops.back();
                if (!tail.embed && tail.text.endsWith(u'\n')) tail.text.chop(1);
            }
            NoteEditGroup group(*this);
            QTextCursor cursor = cursorFor(range.index, range.index + range.length);
            if (range.length > 0) {
                removeRange(range.index, range.index + range.length);
                cursor = cursorFor(range.index, range.index);
            }
            insertNoteOperations(cursor, ops);
            setCaret(cursor.position());
            co_return;
        }
    }
    if (data->hasImage() || data->hasFormat(QStringLiteral("image/png"))) {
        QByteArray bytes = data->data(QStringLiteral("image/png"));
        if (bytes.isEmpty()) {
            const QImage image = qvariant_cast<QImage>(data->imageData());
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.isNull() || !image.save(&buffer, "PNG")) co_return;
        }
        co_await pasteImage(std::move(bytes));
        co_return;
    }
    if (data->hasText()) {
        const QString text = plainFromOutside(data->text());
        if (text.isEmpty()) co_return;
        replaceText(range.index, range.length, text);
        setCaret(range.index + int(text.size()));
    }
}

QCoro::Task<void> NoteEditorController::pasteImage(QByteArray bytes) {
    if (!imagePasteHook_) co_return;
    const std::weak_ptr<const void> alive = lifetime();
    std::optional<QString> path;
    try {
        path = co_await imagePasteHook_(std::move(bytes), QStringLiteral(".png"));
    } catch (const std::exception&) {
        path.reset();
    }
    if (alive.expired()) co_return;
    if (!path) {
        emit imagePasteFailed();
        co_return;
    }
    insertImageEmbed(*this, *path);
}

// ---- Editor events
// -----------------------------------------------------------------------------------------

QPointF NoteEditorController::editorToDocument(const QPointF& point) const {
    if (!editor_) return point;
    return point -
           QPointF(editor_->property("leftPadding").toReal(), editor_->property("topPadding").toReal());
}

bool NoteEditorController::handleEditorEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isSearchShortcut(key)) {
            // Not the editor's delete-to-end-of-line: the shell's search shortcut.
            key->ignore();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isSearchShortcut(key)) {
            key->ignore();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            paste();
        } else if (key->matches(QKeySequence::Copy)) {
            copy();
        } else if (key->matches(QKeySequence::Cut)) {
            cut();
        } else if (key->matches(QKeySequence::Undo)) {
            undo();
        } else if (key->matches(QKeySequence::Redo)) {
            redo();
        } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                   !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            newLine();
        } else if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            // At the start of a list line, the first backspace leaves the list.
            const NoteSelection at = selection();
            const QTextBlock block = document_->findBlock(at.start);
            if (at.start != at.end || at.start != block.position() || noteListKind(block).isEmpty())
                return false;
            toggleList(QString());
        } else if (isTyping(key)) {
            const NoteSelection at = selection();
            const QString embed{QChar(noteObjectReplacement)};
            const bool pending = at.start == at.end && pendingAttributesAt(at.start);
            if (!pending && !(at.start > 0 && textIn(at.start - 1, 1) == embed) &&
                textIn(at.start, 1) != embed)
                return false;
            typeText(key->text());
        } else {
            return false;
        }
        key->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const NoteSelection at = selection();
        const QString embed{QChar(noteObjectReplacement)};
        const bool pending = at.start == at.end && pendingAttributesAt(at.start);
        if (input->commitString().isEmpty() || !input->preeditString().isEmpty() ||
            (!pending && !(at.start > 0 && textIn(at.start - 1, 1) == embed) && textIn(at.start, 1) != embed))
            return false;
        typeText(input->commitString());
        input->accept();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF point = editorToDocument(mouse->position());
        if (mouse->button() == Qt::MiddleButton && editor_) {
            int position = -1;
            QMetaObject::invokeMethod(editor_, "positionAt", Q_RETURN_ARG(int, position),
                                      Q_ARG(qreal, mouse->position().x()),
                                      Q_ARG(qreal, mouse->position().y()));
            pasteSelection(position >= 0 ? position : selection().start);
            mouse->accept();
            return true;
        }
        if (mouse->button() == Qt::LeftButton && toggleCheckAt(point)) {
            mouse->accept();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

} // namespace orvel
