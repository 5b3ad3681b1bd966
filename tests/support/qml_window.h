#pragma once

// A QML window for view tests: built over a provider container, shown offscreen, with the theme's
// animations off so every frame shows the final state.

#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"

#include <QByteArray>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QVariantMap>
#include <memory>

namespace orvel::test {

// The app's theme singleton on the engine (after a component has imported Orvel.Theme).
inline Theme* themeOf(QQmlEngine& engine) {
    return engine.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
}

// The window the QML text builds (with its initial properties), resized when a size is given and shown;
// none, with the reason in `error`, when it cannot be built or never shows.
inline std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine& engine, ProviderContainer& container,
                                                   const QByteArray& qml, QString* error, QSize size = {},
                                                   const QVariantMap& initialProperties = {}) {
    setProviderContainer(engine, &container);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // A local URL keeps loading synchronous; nothing is read from it.
    component.setData(qml, QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("TestWindow.qml"))));
    // Qt 6.4 crashes creating a component that did not compile when initial properties are given.
    if (!component.isReady()) {
        *error = component.errorString();
        return nullptr;
    }
    std::unique_ptr<QQuickWindow> window(
        qobject_cast<QQuickWindow*>(component.createWithInitialProperties(initialProperties)));
    if (!window) {
        *error = component.errorString();
        return nullptr;
    }
    Theme* theme = themeOf(engine);
    if (!theme) {
        *error = QStringLiteral("The theme did not load");
        return nullptr;
    }
    theme->setAnimated(false);
    if (size.isValid()) window->resize(size);
    if (!QTest::qWaitForWindowExposed(window.get())) {
        *error = QStringLiteral("The window never showed");
        return nullptr;
    }
    return window;
}

} // namespace orvel::test
