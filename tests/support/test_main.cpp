// Runs the GoogleTest suites inside a Qt application, so event loops, timers and QML work in tests.
#include "app/core/database/sql/sql_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Hands on the replies of the statements the last test left behind (a disposed provider's read, say), so
// their coroutines end and let go of their databases before the application goes; discarded with it, they
// would leak the databases, whose workers could still be running as the process ends. Only what was posted
// to the application object (where the replies go) is delivered: nothing else of the last test runs on.
void settleDatabaseWork() {
    const QDeadlineTimer deadline(10000);
    for (;;) {
        while (orvel::SqlDatabase::workInFlight() && !deadline.hasExpired())
            QThread::msleep(5);
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        // A reply may have asked for more.
        if (!orvel::SqlDatabase::workInFlight() || deadline.hasExpired()) return;
    }
}

} // namespace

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
    const int result = RUN_ALL_TESTS();
    settleDatabaseWork();
    return result;
}
