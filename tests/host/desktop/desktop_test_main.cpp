// Runs the desktop tests in an X server of their own (x11_session.sh), each process with folders of its
// own, in the application Orvel runs in, drawing on that X server.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // Not a Wayland session, whatever the machine running the tests is.
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    // The system bus is the session's own, where the tests play logind.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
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
    // The probe window's application, as installed for this user.
    QDir().mkpath(root.filePath("XDG_DATA_HOME/applications"));
    QFile entry(root.filePath("XDG_DATA_HOME/applications/com.example.OrvelProbe.desktop"));
    if (!entry.open(QIODevice::WriteOnly)) return 2;
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Orvel Probe\nExec=probe\nStartupWMClass=OrvelProbe\n");
    entry.close();

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationDomain(QStringLiteral("halvenor.com"));
    return RUN_ALL_TESTS();
}
