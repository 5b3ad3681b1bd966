#include "app/core/theme/asset_images.h"

#include <QFile>
#include <QImageReader>
#include <QQmlEngine>

namespace orvel {

AssetImageProvider::AssetImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage AssetImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // The name alone: nothing outside the bundled pictures can be asked for.
    if (id.isEmpty() || id.contains(u'/') || !id.endsWith(QLatin1String(".png"))) return {};
    const QString path = QStringLiteral(":/assets/images/") + id;
    if (!QFile::exists(path)) return {};
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize original = reader.size();
    if (size) *size = original;
    // As an Image sizes a file it reads: a source size only ever shrinks the picture, keeping its shape.
    qreal ratio = 0;
    if (requestedSize.width() > 0 && requestedSize.width() < original.width())
        ratio = qreal(requestedSize.width()) / original.width();
    if (requestedSize.height() > 0 && requestedSize.height() < original.height()) {
        const qreal heightRatio = qreal(requestedSize.height()) / original.height();
        if (ratio == 0 || heightRatio < ratio) ratio = heightRatio;
    }
    if (ratio > 0)
        reader.setScaledSize(QSize(qRound(original.width() * ratio), qRound(original.height() * ratio)));
    return reader.read();
}

void AssetImageProvider::installOn(QQmlEngine& engine) {
    if (!engine.imageProvider(QString::fromLatin1(providerId)))
        engine.addImageProvider(QString::fromLatin1(providerId), new AssetImageProvider);
}

QUrl AssetImageProvider::url(const QString& name) {
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), name));
}

} // namespace orvel
