#include "host/window/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

namespace orvel::host {

WindowPlace::WindowPlace(QString file) : file_(std::move(file)) {}

QString WindowPlace::defaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/window.ini");
}

void WindowPlace::restore(QWindow& window) const {
    QSettings settings(file_, QSettings::IniFormat);
    const QRect geometry = settings.value(QStringLiteral("geometry")).toRect();
    if (!geometry.isValid()) return;
    const QSize size = geometry.size().expandedTo(window.minimumSize());
    // Its title bar must land on a screen that is still there, or it stays where the system puts it.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen ||
                   screen->availableGeometry().intersects(QRect(geometry.topLeft(), QSize(size.width(), 40)));
    window.resize(size);
    if (onScreen) window.setPosition(geometry.topLeft());
    if (settings.value(QStringLiteral("maximized")).toBool()) window.setWindowStates(Qt::WindowMaximized);
}

void WindowPlace::save(const QWindow& window) const {
    QSettings settings(file_, QSettings::IniFormat);
    const bool maximized = window.windowStates().testFlag(Qt::WindowMaximized);
    // A maximised window keeps the place it had before, to go back to when it is restored.
    if (!maximized && !window.windowStates().testFlag(Qt::WindowFullScreen))
        settings.setValue(QStringLiteral("geometry"), window.geometry());
    settings.setValue(QStringLiteral("maximized"), maximized);
}

} // namespace orvel::host
