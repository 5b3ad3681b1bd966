#pragma once

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/state/view_model.h"
#include "app/features/notes/note_code_highlight.h"
#include "app/features/notes/note_editor_controller.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickTextDocument>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvel {

// The colour with its HSL lightness moved by `delta` (kept within 0..1): how table rows are shaded from
// the paper they sit on.
QColor shiftedLightness(const QColor& color, qreal delta);

// The note's paper (page background) colour, carried down the item tree: set it on the page, read it
// anywhere below. An item without one set inherits the nearest ancestor's; `hasColor` is false when no
// ancestor sets one.
class NotePaperColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NotePaperColor is an attached property")
    QML_ATTACHED(NotePaperColor)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool hasColor READ hasColor NOTIFY colorChanged)

public:
    explicit NotePaperColor(QObject* owner);

    static NotePaperColor* qmlAttachedProperties(QObject* owner);
    // The paper colour that applies to the item, if any.
    static std::optional<QColor> maybeOf(QObject* item);

    QColor color() const { return own_ ? *own_ : inherited_.value_or(QColor()); }
    void setColor(const QColor& color);
    bool hasColor() const { return own_ || inherited_; }

signals:
    void colorChanged();

private:
    void follow();
    void setInherited(std::optional<QColor> color);

    std::optional<QColor> own_;
    std::optional<QColor> inherited_;
    QPointer<NotePaperColor> source_;
    QMetaObject::Connection sourceChanged_;
    QList<QMetaObject::Connection> parentChanges_;
};

// What every embed view of the body has: the body's controller, the embed's current offset in the
// document (kept current by the embed list) and its data.
class NoteEmbedView : public ViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        orvel::NoteEditorController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(QVariant embedData READ embedData WRITE setEmbedData NOTIFY embedDataChanged)

public:
    using ViewModel::ViewModel;

    NoteEditorController* controller() const { return controller_; }
    void setController(NoteEditorController* controller);
    int offset() const { return offset_; }
    void setOffset(int offset);
    QVariant embedData() const { return data_; }
    void setEmbedData(const QVariant& data);

signals:
    void controllerChanged();
    void offsetChanged();
    void embedDataChanged();

protected:
    void bind(ProviderContainer&) override {}
    virtual void dataSet() {}
    QJsonValue jsonData() const { return QJsonValue::fromVariant(data_); }
    // Writes the embed anew at its current offset; the selection stays.
    void writeBack(const QString& type, const QString& data);

    QPointer<NoteEditorController> controller_;
    int offset_ = -1;
    QVariant data_;
};

// The code block in the body: its language label, code and line-number gutter, and its actions.
class NoteCodeBlockModel : public NoteEmbedView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString language READ language NOTIFY blockChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY blockChanged)
    Q_PROPERTY(QString code READ code NOTIFY blockChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY blockChanged)
    Q_PROPERTY(bool lineNumbers READ lineNumbers NOTIFY blockChanged)
    // "1\n2\n…", one number per line of the code.
    Q_PROPERTY(QString gutter READ gutter NOTIFY blockChanged)
    Q_PROPERTY(QString lineNumbersTip READ lineNumbersTip NOTIFY blockChanged)

public:
    using NoteEmbedView::NoteEmbedView;

    const NoteCodeBlock& block() const { return block_; }
    QString language() const { return block_.language; }
    QString languageLabel() const { return noteCodeLanguageLabel(block_.language); }
    QString code() const { return block_.code; }
    bool isEmpty() const { return block_.code.isEmpty(); }
    bool lineNumbers() const { return block_.lineNumbers; }
    QString gutter() const;
    QString lineNumbersTip() const;

    Q_INVOKABLE void copyCode() const;
    Q_INVOKABLE void toggleLineNumbers();
    Q_INVOKABLE void edit();
    // The dialog, then the write-back when it returned a block.
    QCoro::Task<void> editBlock();

signals:
    void blockChanged();

protected:
    void dataSet() override;

private:
    NoteCodeBlock block_;
};

// The table in the body, read-only: its rows (an empty cell shows a single space) on the paper's shades.
class NoteTableBlockModel : public NoteEmbedView {
    Q_OBJECT
    QML_ELEMENT
    // Lists of cell texts, the header row first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY tableChanged)
    // The same cells in one list, row by row, for a grid of columnCount columns.
    Q_PROPERTY(QStringList cells READ cells NOTIFY tableChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY tableChanged)
    // The note's paper (when it has one), and the surface it falls back to.
    Q_PROPERTY(QColor paper READ paper WRITE setPaper NOTIFY colorsChanged)
    Q_PROPERTY(bool hasPaper READ hasPaper WRITE setHasPaper NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface WRITE setSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor headerColor READ headerColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor rowColor READ rowColor NOTIFY colorsChanged)

public:
    using NoteEmbedView::NoteEmbedView;

    static constexpr qreal headerShade = -0.045;
    static constexpr qreal rowShade = 0.03;

    const NoteTable& table() const { return table_; }
    QVariantList rows() const;
    QStringList cells() const;
    int columnCount() const { return table_.columnCount(); }
    QColor paper() const { return paper_; }
    void setPaper(const QColor& paper);
    bool hasPaper() const { return hasPaper_; }
    void setHasPaper(bool hasPaper);
    QColor surface() const { return surface_; }
    void setSurface(const QColor& surface);
    QColor headerColor() const;
    QColor rowColor() const;

    Q_INVOKABLE void edit();
    QCoro::Task<void> editTable();

signals:
    void tableChanged();
    void colorsChanged();

protected:
    void dataSet() override;

private:
    QColor base() const { return hasPaper_ ? paper_ : surface_; }

    NoteTable table_ = NoteTable::initial();
    QColor paper_;
    bool hasPaper_ = false;
    QColor surface_;
};

// The image in the body: the file it shows (or why not) and its delete control, which asks before it
// removes the embed.
class NoteImageBlockModel : public NoteEmbedView {
    Q_OBJECT
    QML_ELEMENT
    // The resolved file; empty when the data names none.
    Q_PROPERTY(QUrl source READ source NOTIFY imageChanged)
    // The file is there and decodes as an image.
    Q_PROPERTY(bool available READ isAvailable NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool hovered READ isHovered WRITE setHovered NOTIFY controlChanged)
    Q_PROPERTY(bool controlFocused READ isControlFocused WRITE setControlFocused NOTIFY controlChanged)
    Q_PROPERTY(bool confirming READ isConfirming NOTIFY controlChanged)
    Q_PROPERTY(bool controlShown READ isControlShown NOTIFY controlChanged)
    Q_PROPERTY(QString controlLabel READ controlLabel NOTIFY controlChanged)

public:
    using NoteEmbedView::NoteEmbedView;

    QUrl source() const { return path_.isEmpty() ? QUrl() : QUrl::fromLocalFile(path_); }
    QString path() const { return path_; }
    bool isAvailable() const { return imageSize_.isValid(); }
    QSize imageSize() const { return imageSize_; }
    bool isHovered() const { return hovered_; }
    // The pointer leaving the image also drops a pending confirmation.
    void setHovered(bool hovered);
    bool isControlFocused() const { return focused_; }
    // So does the control losing focus.
    void setControlFocused(bool focused);
    bool isConfirming() const { return confirming_; }
    bool isControlShown() const { return hovered_ || focused_ || confirming_; }
    QString controlLabel() const;
    // The image scaled to fit that width and 360 high, never enlarged.
    Q_INVOKABLE QSizeF displaySize(qreal maxWidth) const;

    static constexpr qreal maxHeight = 360;

    // The first press asks ("Delete?"), the second removes the embed and puts the caret where it was.
    Q_INVOKABLE void pressDelete();
    // Escape.
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void zoom();

signals:
    void imageChanged();
    void controlChanged();
    // The control should take keyboard focus (once the confirming look is drawn).
    void focusControlRequested();

protected:
    void bind(ProviderContainer& container) override;
    void dataSet() override;

private:
    void resolve();
    void setConfirming(bool confirming);

    QString path_;
    QSize imageSize_;
    bool bound_ = false;
    bool hovered_ = false;
    bool focused_ = false;
    bool confirming_ = false;
};

// An image file drawn scaled to the item's size with rounded, anti-aliased corners. `failed` when the
// file does not decode.
class NoteRoundedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY imageChanged)

public:
    explicit NoteRoundedImage(QQuickItem* parent = nullptr);

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    bool hasFailed() const { return failed_; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();
    void imageChanged();

private:
    void load();

    QUrl source_;
    qreal radius_ = 0;
    QImage image_;
    bool failed_ = false;
};

// Colours the text of a QML text item's document as code, through the shared highlighter.
class NoteCodeHighlighting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY darkChanged)
    // Milliseconds after the last change before the code is highlighted again; 0: at once.
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    // The theme's base colours: code is drawn in textColor on background.
    Q_PROPERTY(QColor background READ background NOTIFY darkChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY darkChanged)

public:
    explicit NoteCodeHighlighting(QObject* parent = nullptr);
    ~NoteCodeHighlighting() override;

    QQuickTextDocument* document() const { return document_; }
    void setDocument(QQuickTextDocument* document);
    QString language() const { return language_; }
    void setLanguage(const QString& language);
    bool isDark() const { return dark_; }
    void setDark(bool dark);
    int delay() const { return delay_; }
    void setDelay(int delay);

    QColor background() const;
    QColor textColor() const;

    NoteCodeSyntaxHighlighter* highlighter() const { return highlighter_; }

signals:
    void documentChanged();
    void languageChanged();
    void darkChanged();
    void delayChanged();

private:
    QPointer<QQuickTextDocument> document_;
    QPointer<NoteCodeSyntaxHighlighter> highlighter_;
    QString language_ = QStringLiteral("plaintext");
    bool dark_ = false;
    int delay_ = 0;
};

} // namespace orvel
