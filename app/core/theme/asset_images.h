#pragma once

#include <QQuickImageProvider>
#include <QUrl>

namespace orvel {

// The pictures the app bundles (qrc:/assets/images/<name>.png), as QML shows them:
// "image://assets/<name>.png". An Image reading a file asks every image-format plugin about it first, which
// loads them all and the libraries they link at start; these are PNGs, read by Qt's own reader alone.
class AssetImageProvider final : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "assets";

    AssetImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Adds one to the engine, unless it has one.
    static void installOn(QQmlEngine& engine);
    // The URL an Image shows the bundled picture `name` ("avatar.png") from.
    static QUrl url(const QString& name);
};

} // namespace orvel
