// Runs the GoogleTest suites inside a Qt application, so event loops, timers and QML work in tests.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests never need a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // Each process gets its own data, settings and cache folders. Shards run in parallel, and what one
    // does in a shared folder would pull files from under another (the app empties its backup working
    // folder when it starts).
    QTemporaryDir home;
    if (home.isValid()) {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
