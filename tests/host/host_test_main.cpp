// Runs the host tests inside the application Orvel runs in, each process with folders of its own.
#include "tests/host/host_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Quits the window after the last test, while the application still runs.
class ShutDownHostWindow : public ::testing::Environment {
public:
    void TearDown() override { orvel::test::HostWindow::shutDown(); }
};
} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // Runtime, home, data, settings and cache folders of the process's own: shards run side by side, and
    // the App library writes its database and the host its window place there.
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    const auto folder = [&root](const char* name) {
        const QString path = root.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return QFile::encodeName(path);
    };
    qputenv("XDG_RUNTIME_DIR", folder("runtime"));
    qputenv("HOME", folder("home"));
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, folder(variable));
    // The system bus is the process's own session bus too, so no test reaches the machine's logind.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShutDownHostWindow);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationDomain(QStringLiteral("halvenor.com"));
    return RUN_ALL_TESTS();
}
