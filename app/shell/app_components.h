#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// Finds the app's QML components by name, so the shell shows a screen or a dialog once its file exists
// and a stand-in until then: the page area loads the router's page by its name, the root dialog host the
// dialog by the name it was opened with.
class AppComponents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The component `name` of the app's QML module ("SettingsSheet" gives its file's URL); an empty URL
    // when the module has no such file.
    Q_INVOKABLE static QUrl url(const QString& name);
};

} // namespace orvel
