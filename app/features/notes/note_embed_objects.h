#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>
#include <functional>

namespace orvel {

// Lays out and draws the embeds of a note body. Each embed takes the size its view reports; until then
// (and where no view draws it) a plain preview stands in: the code in the monospaced face on the code
// background, the table's cells, the image scaled into 360 high. An embed of an unknown type takes no
// room and draws nothing.
class NoteEmbedObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using ImageResolver = std::function<QString(const QString&)>;

    explicit NoteEmbedObjects(QObject* parent = nullptr);

    void setDark(bool dark) { dark_ = dark; }
    void setImageResolver(ImageResolver resolver);
    // The size the view of an embed reports; false when it is the size already known.
    bool setViewSize(qint64 embedId, const QSizeF& size);
    void clearViewSizes() { viewSizes_.clear(); }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    static constexpr qreal imageMaxHeight = 360;

private:
    QSizeF previewSize(qreal width, const QTextFormat& format);
    const QImage& imageFor(const QString& path);

    bool dark_ = false;
    ImageResolver resolver_;
    QHash<qint64, QSizeF> viewSizes_;
    QHash<QString, QImage> images_;
};

} // namespace orvel
