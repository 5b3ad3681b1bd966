#pragma once

#include <QString>
#include <QUrl>

namespace orvel {

// A QML component of the app by its module and type name: a page the router shows, a dialog of the root
// navigator, a settings pane. Each module's files live under qrc:/qt/qml/ in the module's path.
struct QmlComponentName {
    QString module; // "Orvel.QuickCapture"
    QString name;   // "QuickCapturePalette"

    // The component's file, or an empty URL while the module has no such file (or either name is not a
    // plain dotted module or type name, so a name never reaches outside the modules).
    QUrl url() const;

    bool operator==(const QmlComponentName&) const = default;
};

} // namespace orvel
