// Every QML file of the App library compiles without warnings, and every file that needs no outside
// properties also loads into a window offscreen without a single warning, on an engine that carries the
// provider container as the app's does.
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_features.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList appQmlFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(":/qt/qml/Orvel"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

bool needsOutsideProperties(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    static const QRegularExpression required(QStringLiteral("\\brequired\\s+property\\b"));
    return required.match(QString::fromUtf8(file.readAll())).hasMatch();
}

} // namespace

TEST(QmlFiles, EveryFileLoadsWithoutWarnings) {
    const QStringList files = appQmlFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        orvel::test::QmlWarnings warnings;
        {
            QTemporaryDir appData;
            orvel::ProviderContainer container(
                {orvel::appDataDirectoryProvider.overrideWithValue(appData.path()),
                 orvel::routeTableProvider.overrideWithValue(orvel::appRouteTable())});
            QQmlEngine engine;
            orvel::setProviderContainer(engine, &container);
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine, QUrl(QLatin1String("qrc") + path));
            ASSERT_TRUE(component.isReady())
                << path.toStdString() << ": " << component.errorString().toStdString();
            if (!needsOutsideProperties(path)) {
                QQuickWindow window;
                window.resize(1200, 800);
                std::unique_ptr<QObject> object(component.create());
                ASSERT_TRUE(object) << path.toStdString() << ": " << component.errorString().toStdString();
                if (auto* item = qobject_cast<QQuickItem*>(object.get()))
                    item->setParentItem(window.contentItem());
                window.show();
                orvel::test::drainEvents();
            }
            orvel::test::awaitTimerRestored(container);
        }
        EXPECT_TRUE(warnings.messages().isEmpty()) << path.toStdString() << ":\n"
                                                   << warnings.messages().join('\n').toStdString();
    }
}
