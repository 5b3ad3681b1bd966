#include "app/features/notes/note_embed_objects.h"

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/theme/fonts.h"
#include "app/core/theme/orvel_colors.h"
#include "app/features/notes/note_text_document.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace orvel {

namespace {
constexpr qreal codeSize = 13;
constexpr qreal codeLineHeight = codeSize * 1.45;
constexpr qreal codeChrome = 8 + 24 + 1 + 10 + 12 + 8; // padding, header, divider, body padding
constexpr qreal cellSize = 13.5;
constexpr qreal cellHeight = cellSize * 1.3 + 16;
constexpr qreal placeholderHeight = 44 + 12;
constexpr qreal defaultWidth = 600;

QFont pixelFont(const QString& family, qreal size, int weight = QFont::Normal) {
    QFont font(family);
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

qreal lineWidth(const QTextDocument* document) {
    const qreal width = document->textWidth();
    return width > 0 ? std::max(width - 2 * document->documentMargin() - 1, 40.0) : defaultWidth;
}
} // namespace

NoteEmbedObjects::NoteEmbedObjects(QObject* parent) : QObject(parent) {}

void NoteEmbedObjects::setImageResolver(ImageResolver resolver) {
    resolver_ = std::move(resolver);
    images_.clear();
}

bool NoteEmbedObjects::setViewSize(qint64 embedId, const QSizeF& size) {
    auto it = viewSizes_.find(embedId);
    if (it != viewSizes_.end() && *it == size) return false;
    viewSizes_.insert(embedId, size);
    return true;
}

const QImage& NoteEmbedObjects::imageFor(const QString& path) {
    auto it = images_.find(path);
    if (it != images_.end()) return *it;
    QImageReader reader(resolver_ ? resolver_(path) : path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull() && image.height() > imageMaxHeight * 2)
        image = image.scaledToHeight(int(imageMaxHeight * 2), Qt::SmoothTransformation);
    return *images_.insert(path, std::move(image));
}

QSizeF NoteEmbedObjects::previewSize(qreal width, const QTextFormat& format) {
    const auto embed = noteEmbedOf(format.toCharFormat());
    if (!embed) return {};
    if (embed->type == u"code") {
        const NoteCodeBlock block = NoteCodeBlock::decode(embed->data);
        const qsizetype lines = block.code.isEmpty() ? 1 : block.code.count(u'\n') + 1;
        return {width, codeChrome + qreal(lines) * codeLineHeight};
    }
    if (embed->type == u"table") {
        const NoteTable table = NoteTable::decode(embed->data);
        return {width, 16 + qreal(table.rowCount()) * cellHeight};
    }
    if (embed->type == u"image") {
        const QImage& image = embed->data.isString() ? imageFor(embed->data.toString()) : QImage();
        if (image.isNull()) return {width, placeholderHeight};
        QSizeF size = QSizeF(image.size()).scaled(QSizeF(width, imageMaxHeight), Qt::KeepAspectRatio);
        if (size.width() > image.width()) size = image.size();
        return {size.width(), size.height() + 12};
    }
    return {0, 0};
}

QSizeF NoteEmbedObjects::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const qint64 id = format.property(note_format::embedId).toLongLong();
    if (auto it = viewSizes_.find(id); it != viewSizes_.end()) return *it;
    return previewSize(lineWidth(document), format);
}

void NoteEmbedObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                  const QTextFormat& format) {
    // An embed whose view reports its size is drawn by that view, laid over the body.
    if (viewSizes_.contains(format.property(note_format::embedId).toLongLong())) return;
    const auto embed = noteEmbedOf(format.toCharFormat());
    if (!embed || rect.isEmpty()) return;
    const OrvelPalette& palette = dark_ ? OrvelPalette::dark() : OrvelPalette::light();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (embed->type == u"code") {
        const NoteCodeBlock block = NoteCodeBlock::decode(embed->data);
        const QRectF box = rect.adjusted(0, 8, 0, -8);
        painter->setPen(QPen(palette.border, 1));
        painter->setBrush(dark_ ? QColor::fromRgba(0xFF0D1117) : QColor(Qt::white));
        painter->drawRoundedRect(box, 8, 8);
        const QColor ink = dark_ ? QColor::fromRgba(0xFFC9D1D9) : QColor::fromRgba(0xFF24292E);
        QColor label = ink;
        label.setAlphaF(0.75);
        painter->setPen(label);
        painter->setFont(pixelFont(uiFontFamily(), 12, QFont::Bold));
        painter->drawText(QRectF(box.left() + 12, box.top() + 2, box.width() - 16, 24),
                          Qt::AlignVCenter | Qt::AlignLeft, noteCodeLanguageLabel(block.language));
        painter->setPen(QPen(palette.border, 1));
        painter->drawLine(QPointF(box.left(), box.top() + 26), QPointF(box.right(), box.top() + 26));
        painter->setFont(pixelFont(monoFontFamily(), codeSize));
        painter->setPen(ink);
        const QStringList lines = block.code.split(u'\n');
        qreal y = box.top() + 27 + 10;
        for (const QString& line : lines) {
            painter->drawText(QRectF(box.left() + 12, y, box.width() - 24, codeLineHeight),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, line);
            y += codeLineHeight;
        }
    } else if (embed->type == u"table") {
        const NoteTable table = NoteTable::decode(embed->data);
        const qreal cellWidth = rect.width() / std::max(table.columnCount(), 1);
        qreal y = rect.top() + 8;
        for (int row = 0; row < table.rowCount(); ++row) {
            painter->setFont(pixelFont(uiFontFamily(), cellSize, row == 0 ? QFont::Bold : QFont::Medium));
            for (int column = 0; column < table.columnCount(); ++column) {
                const QRectF cell(rect.left() + column * cellWidth, y, cellWidth, cellHeight);
                painter->setPen(QPen(palette.border, 0.5));
                painter->setBrush(row == 0 ? palette.fill : palette.surface);
                painter->drawRect(cell);
                painter->setPen(palette.textPrimary);
                painter->drawText(cell.adjusted(10, 8, -10, -8), Qt::AlignLeft | Qt::AlignVCenter,
                                  table.rows[row][column]);
            }
            y += cellHeight;
        }
    } else if (embed->type == u"image") {
        const QImage& image = embed->data.isString() ? imageFor(embed->data.toString()) : QImage();
        const QRectF box = rect.adjusted(0, 6, 0, -6);
        if (image.isNull()) {
            const QRectF placeholder(box.left(), box.top(), std::min(box.width(), 200.0), 44);
            painter->setPen(QPen(palette.border, 0.5));
            painter->setBrush(palette.fill);
            painter->drawRoundedRect(placeholder, 10, 10);
            painter->setPen(palette.textMuted);
            painter->setFont(pixelFont(uiFontFamily(), 12.5, QFont::Medium));
            painter->drawText(placeholder, Qt::AlignCenter, QStringLiteral("Image unavailable"));
        } else {
            painter->drawImage(box, image);
        }
    }
    painter->restore();
}

} // namespace orvel
