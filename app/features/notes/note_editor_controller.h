#pragma once

#include "app/core/notes/note_editing.h"
#include "app/core/state/row_list_model.h"
#include "app/features/notes/note_body_highlighter.h"
#include "app/features/notes/note_embed_objects.h"
#include "app/features/notes/note_text_document.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QTextDocument>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QKeyEvent;

namespace orvel {

// The embeds of the open note: where each sits in the document and the rectangle it takes in the editor
// (document coordinates), kept current through edits and relayouts.
struct NoteEmbedEntry {
    qint64 id = 0;
    int offset = 0;
    QString type;
    QJsonValue data;
    QRectF rect;
    bool operator==(const NoteEmbedEntry&) const = default;
};

class NoteEmbedListModel : public RowListModel<NoteEmbedEntry, QList<NoteEmbedEntry>> {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { OffsetRole = Qt::UserRole + 1, TypeRole, DataRole, EmbedIdRole, RectRole };
    using Entry = NoteEmbedEntry;

    explicit NoteEmbedListModel(QObject* parent = nullptr);

    const QList<Entry>& entries() const { return rows(); }
    void setEntries(QList<Entry> entries);
};

// The controller of the note body editor: a QML TextArea's QTextDocument holding the note (see
// note_text_document.h), and every operation the editor screen, its toolbar and the note functions run on
// it. Without an editor item it keeps a document of its own (tests, benchmarks).
//
// Paste is its own on every path (the paste keys and the middle-button paste of the X11 selection): its
// own copies paste with their formats and embeds, an image goes through the image-paste hook, anything
// else is plain text, so rich text from other applications never reaches a note.
class NoteEditorController : public QObject, public NoteEditingController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(bool modified READ isModified NOTIFY modifiedChanged)
    Q_PROPERTY(bool bold READ isBold NOTIFY formatStateChanged)
    Q_PROPERTY(bool italic READ isItalic NOTIFY formatStateChanged)
    Q_PROPERTY(bool code READ isCode NOTIFY formatStateChanged)
    Q_PROPERTY(QString link READ link NOTIFY formatStateChanged)
    Q_PROPERTY(int headerLevel READ headerLevel NOTIFY formatStateChanged)
    Q_PROPERTY(QString listKind READ listKind NOTIFY formatStateChanged)
    Q_PROPERTY(QAbstractItemModel* embeds READ embeds CONSTANT)
    // The laid-out document's height. The body takes its height from here: the TextArea's own size only
    // follows edits, not an embed's view that grew after the note was loaded.
    Q_PROPERTY(qreal documentHeight READ documentHeight NOTIFY documentHeightChanged)

public:
    // The pasted image's bytes and extension in; the stored path out, or none when it was not stored.
    using ImagePasteHook = std::function<QCoro::Task<std::optional<QString>>(QByteArray, QString)>;

    // The MIME type of the editor's own copies: the operations of the copied range as JSON.
    static constexpr const char* operationsMimeType = "application/x-orvel-note-operations";

    explicit NoteEditorController(QObject* parent = nullptr);
    ~NoteEditorController() override;

    QQuickItem* editor() const { return editor_; }
    // The TextArea (rich text) whose document this controller drives.
    void setEditor(QQuickItem* editor);
    QTextDocument* textDocument() const { return document_; }

    bool isDark() const { return dark_; }
    qreal documentHeight() const;
    void setDark(bool dark);

    void setImagePasteHook(ImagePasteHook hook) { imagePasteHook_ = std::move(hook); }
    // How an image embed's path becomes a file to preview.
    void setImageResolver(NoteEmbedObjects::ImageResolver resolver);

    // ---- The note ----
    // Opens a body: not an edit (nothing to undo, the document unmodified).
    void load(const NoteDocument& document);
    Q_INVOKABLE void loadContent(const QString& content);
    Q_INVOKABLE QString contentJson() const;
    Q_INVOKABLE QString plainText() const { return notePlainText(document()); }
    bool isModified() const { return document_->isModified(); }

    // ---- NoteEditingController ----
    NoteDocument document() const override;
    int length() const override { return document_->characterCount(); }
    QString textIn(int index, int length) const override;
    NoteSelection selection() const override;
    void setSelection(const NoteSelection& selection) override;
    void replaceText(int index, int length, const QString& text,
                     const NoteAttributes& attributes = {}) override;
    void replaceWithEmbed(int index, int length, const NoteEmbed& embed) override;
    void formatText(int index, int length, const QString& key, const QJsonValue& value) override;
    void setLineAttributes(int index, int length, const NoteAttributes& attributes) override;
    void beginEditGroup() override;
    void endEditGroup() override;

    Q_INVOKABLE void select(int start, int end) { setSelection({start, end}); }

    // ---- Formats at the selection, and setting them ----
    bool isBold() const { return inlineStateAtSelection(QStringLiteral("bold")) == QJsonValue(true); }
    bool isItalic() const { return inlineStateAtSelection(QStringLiteral("italic")) == QJsonValue(true); }
    bool isCode() const { return inlineStateAtSelection(QStringLiteral("code")) == QJsonValue(true); }
    QString link() const { return inlineStateAtSelection(QStringLiteral("link")).toString(); }
    int headerLevel() const;
    QString listKind() const;

    Q_INVOKABLE void toggleBold();
    Q_INVOKABLE void toggleItalic();
    Q_INVOKABLE void toggleCode();
    // Links the selected text; an empty URL removes the link.
    Q_INVOKABLE void setLink(const QString& url);
    // 1 to 6 on every selected line (which leaves any list); 0 removes the heading.
    Q_INVOKABLE void setHeader(int level);
    // Makes the selected lines that kind of list, or plain lines when they already are ("checked" and
    // "unchecked" count as one kind: a new checklist line starts unchecked). An empty kind removes lists.
    Q_INVOKABLE void toggleList(const QString& kind);

    // ---- Embeds ----
    std::optional<NoteEmbed> embedAt(int offset) const;
    // Writes an embed anew (an edited code block or table); the selection stays where it was.
    void replaceEmbedAt(int offset, const NoteEmbed& embed);
    Q_INVOKABLE void replaceEmbedAt(int offset, const QString& type, const QVariant& data);
    // Removes the embed and puts the caret where it was.
    Q_INVOKABLE void removeEmbedAt(int offset);
    QAbstractItemModel* embeds() const { return embeds_; }
    // The size the embed's view takes; the body relays out around it.
    Q_INVOKABLE void setEmbedSize(int offset, qreal width, qreal height);
    // Brings the embed list up to date now rather than on the next turn of the event loop.
    void refreshEmbeds();

    // ---- Undo ----
    bool canUndo() const { return document_->isUndoAvailable(); }
    bool canRedo() const { return document_->isRedoAvailable(); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // ---- Points of the laid-out body (document coordinates) ----
    Q_INVOKABLE QString linkAt(const QPointF& point) const;
    // A tap on a checklist box toggles the line between checked and unchecked; false when the point is
    // not on a box.
    Q_INVOKABLE bool toggleCheckAt(const QPointF& point);
    Q_INVOKABLE QRectF caretRectAt(int offset) const;
    // What the text at an offset is drawn with: its own format and the body's look over it.
    QTextCharFormat displayFormatAt(int offset) const;

    // ---- Typing, paste, copy ----
    // A line break at the caret with the editor's rules: a heading's end starts a plain line, an empty
    // list line leaves its list, a checklist line starts an unchecked one.
    Q_INVOKABLE void newLine();
    // Text typed at the caret; next to an embed it goes on a line of its own, so the embed stays alone.
    Q_INVOKABLE void typeText(const QString& text);
    Q_INVOKABLE void paste();
    // The middle-button paste of the X11 selection at a document position.
    Q_INVOKABLE void pasteSelection(int position);
    Q_INVOKABLE void copy() const;
    Q_INVOKABLE void cut();
    // Puts what the clipboard data holds at the selection (see the class comment). Completes once an
    // image went through the hook.
    QCoro::Task<void> insertMimeData(const QMimeData* data);
    // The clipboard data of a range: plain text and the operations under operationsMimeType.
    std::unique_ptr<QMimeData> mimeDataFor(int from, int to) const;

    // The editor item's events that the controller takes over: paste, copy, cut, undo and redo keys, line
    // breaks, typing next to an embed, the middle button and taps on checklist boxes. Ctrl+K is left to
    // the shell's search.
    bool handleEditorEvent(QEvent* event);

signals:
    void editorChanged();
    void documentHeightChanged();
    void darkChanged();
    void undoStateChanged();
    void modifiedChanged();
    void formatStateChanged();
    // An image paste the hook could not store.
    void imagePasteFailed();

private slots:
    // Forgets a format toggled at the caret once the caret has moved or the text has changed.
    void dropMovedPendingFormat();

private:
    void attachDocument(QTextDocument* document);
    void dropReadBack();
    void shiftSelection(int index, int removed, int inserted);
    void removeRange(int index, int end);
    QJsonValue inlineStateAtSelection(const QString& key) const;
    void toggleInline(const QString& key);
    // The text attributes typing at the caret takes: what the text before it on its line has.
    NoteAttributes caretAttributes(int at) const;
    // The formats toggled at the caret, while the caret and the text are still as they were then.
    const NoteAttributes* pendingAttributesAt(int at) const;
    void setLineAttributesOf(const QList<QTextBlock>& blocks,
                             const std::function<NoteAttributes(NoteAttributes)>& change);
    QList<QTextBlock> selectedBlocks() const;
    QPointF editorToDocument(const QPointF& point) const;
    void scheduleEmbedRefresh();
    QCoro::Task<void> pasteImage(QByteArray bytes);
    QTextCursor cursorFor(int anchor, int position) const;

    QPointer<QQuickItem> editor_;
    QTextDocument* ownDocument_ = nullptr;
    QTextDocument* document_ = nullptr;
    QPointer<NoteBodyHighlighter> highlighter_;
    NoteEmbedObjects* objects_ = nullptr;
    NoteEmbedListModel* embeds_ = nullptr;
    QObject* eventFilter_ = nullptr;
    ImagePasteHook imagePasteHook_;
    NoteSelection selection_;
    // A format toggled with nothing selected: it waits at the caret for the text typed there next.
    struct PendingFormat {
        int at = 0;
        int documentLength = 0;
        NoteAttributes attributes;
    };
    std::optional<PendingFormat> pendingFormat_;
    QTextCursor groupCursor_;
    int groupDepth_ = 0;
    // The note read back from the text document, and its JSON, until the text next changes: opening a
    // note, saving it and its outline all ask for it, and reading 1 MB back costs as much as loading it.
    // Dropped on every change the document reports and around every edit group, since a group's changes
    // are reported only when it ends.
    mutable std::optional<NoteDocument> readBack_;
    mutable std::optional<QString> readBackJson_;
    bool embedRefreshPending_ = false;
    bool dark_ = false;
};

} // namespace orvel
