#include "app/features/notes/note_block_views.h"

#include "app/core/async/detached.h"
#include "app/core/router/root_navigator.h"
#include "app/features/notes/note_code_highlight.h"
#include "app/features/notes/note_dialogs.h"
#include "app/features/notes/note_image_store.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlengine.h>
#include <algorithm>

namespace orvel {

QColor shiftedLightness(const QColor& color, qreal delta) {
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(),
                            std::clamp(hsl.lightnessF() + delta, 0.0, 1.0), hsl.alphaF())
        .toRgb();
}

// ---- Paper colour ---------------------------------------------------------------------------------------

NotePaperColor::NotePaperColor(QObject* owner) : QObject(owner) {
    follow();
}

NotePaperColor* NotePaperColor::qmlAttachedProperties(QObject* owner) {
    return new NotePaperColor(owner);
}

std::optional<QColor> NotePaperColor::maybeOf(QObject* item) {
    auto* own = item ? qobject_cast<NotePaperColor*>(qmlAttachedPropertiesObject<NotePaperColor>(item, true))
                     : nullptr;
    if (!own || !own->hasColor()) return std::nullopt;
    return own->color();
}

void NotePaperColor::setColor(const QColor& color) {
    if (own_ == color) return;
    own_ = color;
    emit colorChanged();
}

void NotePaperColor::setInherited(std::optional<QColor> color) {
    if (inherited_ == color) return;
    const QColor before = this->color();
    const bool had = hasColor();
    inherited_ = color;
    if (!own_ && (before != this->color() || had != hasColor())) emit colorChanged();
}

// Finds the nearest ancestor that has the attached object, and follows it; items are often parented
// after their attached objects are made (delegates), so every change of an ancestor's parent looks again.
void NotePaperColor::follow() {
    for (const auto& connection : std::as_const(parentChanges_))
        disconnect(connection);
    parentChanges_.clear();
    disconnect(sourceChanged_);
    source_ = nullptr;
    auto* item = qobject_cast<QQuickItem*>(parent());
    if (!item) {
        setInherited(std::nullopt);
        return;
    }
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        parentChanges_ << connect(at, &QQuickItem::parentChanged, this, &NotePaperColor::follow);
        if (at == item) continue;
        if (auto* found =
                qobject_cast<NotePaperColor*>(qmlAttachedPropertiesObject<NotePaperColor>(at, false))) {
            source_ = found;
            sourceChanged_ = connect(found, &NotePaperColor::colorChanged, this, [this] {
                setInherited(source_ && source_->hasColor() ? std::optional(source_->color()) : std::nullopt);
            });
            break;
        }
    }
    setInherited(source_ && source_->hasColor() ? std::optional(source_->color()) : std::nullopt);
}

// ---- Embed views ----------------------------------------------------------------------------------------

void NoteEmbedView::setController(NoteEditorController* controller) {
    if (controller_ == controller) return;
    controller_ = controller;
    emit controllerChanged();
}

void NoteEmbedView::setOffset(int offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    emit offsetChanged();
}

void NoteEmbedView::setEmbedData(const QVariant& data) {
    if (data_ == data && data_.isValid()) return;
    data_ = data;
    dataSet();
    emit embedDataChanged();
}

void NoteEmbedView::writeBack(const QString& type, const QString& data) {
    if (!controller_ || offset_ < 0) return;
    const std::optional<NoteEmbed> current = controller_->embedAt(offset_);
    if (!current || current->type != type) return;
    controller_->replaceEmbedAt(offset_, NoteEmbed{type, data});
}

// ---- Code -----------------------------------------------------------------------------------------------

void NoteCodeBlockModel::dataSet() {
    block_ = NoteCodeBlock::decode(jsonData());
    emit blockChanged();
}

QString NoteCodeBlockModel::gutter() const {
    const qsizetype lines = block_.code.count(u'\n') + 1;
    QStringList numbers;
    numbers.reserve(lines);
    for (qsizetype line = 1; line <= lines; ++line)
        numbers << QString::number(line);
    return numbers.join(u'\n');
}

QString NoteCodeBlockModel::lineNumbersTip() const {
    return block_.lineNumbers ? QStringLiteral("Hide line numbers") : QStringLiteral("Show line numbers");
}

void NoteCodeBlockModel::copyCode() const {
    QGuiApplication::clipboard()->setText(block_.code);
}

void NoteCodeBlockModel::toggleLineNumbers() {
    NoteCodeBlock flipped = block_;
    flipped.lineNumbers = !flipped.lineNumbers;
    writeBack(QStringLiteral("code"), flipped.encode());
}

void NoteCodeBlockModel::edit() {
    runDetached(editBlock(), QStringLiteral("Editing a code block"));
}

QCoro::Task<void> NoteCodeBlockModel::editBlock() {
    QPointer<NoteCodeBlockModel> self(this);
    const NoteCodeEditor editor = container().read(noteCodeEditorProvider);
    const std::optional<NoteCodeBlock> edited = co_await editor(block_);
    if (!self || !edited) co_return;
    writeBack(QStringLiteral("code"), edited->encode());
}

// ---- Table ----------------------------------------------------------------------------------------------

void NoteTableBlockModel::dataSet() {
    table_ = NoteTable::decode(jsonData());
    emit tableChanged();
}

QVariantList NoteTableBlockModel::rows() const {
    QVariantList rows;
    for (const QStringList& row : table_.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << (cell.isEmpty() ? QStringLiteral(" ") : cell);
        rows << cells;
    }
    return rows;
}

QStringList NoteTableBlockModel::cells() const {
    QStringList cells;
    for (const QVariant& row : rows())
        cells << row.toStringList();
    return cells;
}

void NoteTableBlockModel::setPaper(const QColor& paper) {
    if (paper_ == paper) return;
    paper_ = paper;
    emit colorsChanged();
}

void NoteTableBlockModel::setHasPaper(bool hasPaper) {
    if (hasPaper_ == hasPaper) return;
    hasPaper_ = hasPaper;
    emit colorsChanged();
}

void NoteTableBlockModel::setSurface(const QColor& surface) {
    if (surface_ == surface) return;
    surface_ = surface;
    emit colorsChanged();
}

QColor NoteTableBlockModel::headerColor() const {
    return shiftedLightness(base(), headerShade);
}

QColor NoteTableBlockModel::rowColor() const {
    return shiftedLightness(base(), rowShade);
}

void NoteTableBlockModel::edit() {
    runDetached(editTable(), QStringLiteral("Editing a table"));
}

QCoro::Task<void> NoteTableBlockModel::editTable() {
    QPointer<NoteTableBlockModel> self(this);
    const NoteTableEditor editor = container().read(noteTableEditorProvider);
    const std::optional<NoteTable> edited = co_await editor(table_);
    if (!self || !edited) co_return;
    writeBack(QStringLiteral("table"), edited->encode());
}

// ---- Image ----------------------------------------------------------------------------------------------

void NoteImageBlockModel::bind(ProviderContainer&) {
    bound_ = true;
    resolve();
}

void NoteImageBlockModel::dataSet() {
    resolve();
}

void NoteImageBlockModel::resolve() {
    QString path;
    QSize size;
    const QJsonValue data = jsonData();
    if (bound_ && data.isString() && !data.toString().isEmpty()) {
        path = container().read(noteImageStoreProvider)->resolve(data.toString());
        QImageReader reader(path);
        reader.setAutoTransform(true);
        if (reader.canRead()) size = reader.size();
        if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            size.transpose();
    }
    if (path == path_ && size == imageSize_) return;
    path_ = path;
    imageSize_ = size;
    emit imageChanged();
}

QSizeF NoteImageBlockModel::displaySize(qreal maxWidth) const {
    if (!imageSize_.isValid() || maxWidth <= 0) return {};
    const QSizeF natural(imageSize_);
    return natural.boundedTo(natural.scaled(QSizeF(maxWidth, maxHeight), Qt::KeepAspectRatio));
}

void NoteImageBlockModel::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    if (!hovered) confirming_ = false;
    emit controlChanged();
}

void NoteImageBlockModel::setControlFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    if (!focused) confirming_ = false;
    emit controlChanged();
}

void NoteImageBlockModel::setConfirming(bool confirming) {
    if (confirming_ == confirming) return;
    confirming_ = confirming;
    emit controlChanged();
}

QString NoteImageBlockModel::controlLabel() const {
    return confirming_ ? QStringLiteral("Confirm removing image") : QStringLiteral("Remove image");
}

void NoteImageBlockModel::pressDelete() {
    if (!confirming_) {
        setConfirming(true);
        emit focusControlRequested();
        return;
    }
    setConfirming(false);
    if (!controller_ || offset_ < 0) return;
    const std::optional<NoteEmbed> current = controller_->embedAt(offset_);
    if (current && current->type == u"image") controller_->removeEmbedAt(offset_);
}

void NoteImageBlockModel::cancelDelete() {
    setConfirming(false);
}

void NoteImageBlockModel::zoom() {
    if (!isAvailable()) return;
    runDetached(showNoteImageZoom(container().read(rootNavigatorKey), path_),
                QStringLiteral("Zooming an image"));
}

// ---- Rounded image -------------------------------------------------------------------------------------

NoteRoundedImage::NoteRoundedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void NoteRoundedImage::setSource(const QUrl& source) {
    if (source_ == source) return;
    source_ = source;
    image_ = QImage();
    load();
    emit sourceChanged();
    update();
}

void NoteRoundedImage::setRadius(qreal radius) {
    if (qFuzzyCompare(radius_, radius)) return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

// A large photo is decoded at a size that still draws sharp at the body's widest, so it costs little.
void NoteRoundedImage::load() {
    const bool wasFailed = failed_;
    failed_ = false;
    if (!source_.isEmpty()) {
        QImageReader reader(source_.toLocalFile());
        reader.setAutoTransform(true);
        const QSize natural = reader.size();
        const QSize largest(2048, 2048);
        if (natural.isValid() && (natural.width() > largest.width() || natural.height() > largest.height()) &&
            !reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            reader.setScaledSize(natural.scaled(largest, Qt::KeepAspectRatio));
        image_ = reader.read();
        failed_ = image_.isNull();
    }
    if (failed_ != wasFailed) emit imageChanged();
}

void NoteRoundedImage::paint(QPainter* painter) {
    if (image_.isNull()) return;
    const QRectF box(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    const QSizeF fitted = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter->drawImage(
        QRectF(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted),
        image_);
}

// ---- Code highlighting of a text item -------------------------------------------------------------------

NoteCodeHighlighting::NoteCodeHighlighting(QObject* parent) : QObject(parent) {}

NoteCodeHighlighting::~NoteCodeHighlighting() {
    delete highlighter_;
}

void NoteCodeHighlighting::setDocument(QQuickTextDocument* document) {
    if (document_ == document) return;
    delete highlighter_;
    document_ = document;
    if (document_ && document_->textDocument()) {
        highlighter_ = new NoteCodeSyntaxHighlighter(document_->textDocument());
        highlighter_->setDelay(std::chrono::milliseconds(delay_));
        highlighter_->setDark(dark_);
        highlighter_->setLanguage(language_);
    }
    emit documentChanged();
}

void NoteCodeHighlighting::setLanguage(const QString& language) {
    if (language_ == language) return;
    language_ = language;
    if (highlighter_) highlighter_->setLanguage(language);
    emit languageChanged();
}

void NoteCodeHighlighting::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    if (highlighter_) highlighter_->setDark(dark);
    emit darkChanged();
}

QColor NoteCodeHighlighting::background() const {
    return NoteCodeTheme::of(dark_).background;
}

QColor NoteCodeHighlighting::textColor() const {
    return NoteCodeTheme::of(dark_).text;
}

void NoteCodeHighlighting::setDelay(int delay) {
    if (delay_ == delay) return;
    delay_ = delay;
    if (highlighter_) highlighter_->setDelay(std::chrono::milliseconds(delay));
    emit delayChanged();
}

} // namespace orvel
