#include "app/core/theme/desktop_color_scheme.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The desktop's settings portal as a stand-in: Read answers the way the portal does (a variant inside
// the variant), and change() sends SettingChanged.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;
    QStringList reads;

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        reads << group + u' ' + key;
        if (group != QLatin1String(DesktopColorScheme::group) ||
            key != QLatin1String(DesktopColorScheme::key))
            return QDBusVariant(QVariant(QString()));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(scheme))));
    }
};

// A private session bus of the test's own, with the portal on a connection of its own.
class PortalBus : public ::testing::Test {
protected:
    test::PrivateSessionBus bus_;
    FakePortal portal_;

    void SetUp() override {
        if (!bus_.start()) GTEST_SKIP() << "no dbus-daemon here";
        QDBusConnection side = portalConnection();
        ASSERT_TRUE(side.isConnected()) << side.lastError().message().toStdString();
        ASSERT_TRUE(side.registerService(QString::fromLatin1(DesktopColorScheme::service)));
        ASSERT_TRUE(side.registerObject(QString::fromLatin1(DesktopColorScheme::path), &portal_,
                                        QDBusConnection::ExportAllSlots));
    }
    QDBusConnection portalConnection() { return bus_.connect(QStringLiteral("orvel-test-portal")); }
    QDBusConnection appConnection() { return bus_.connect(QStringLiteral("orvel-test-app")); }

    void change(const QString& group, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(DesktopColorScheme::path),
                                                         QString::fromLatin1(DesktopColorScheme::interface),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(QVariant(value)));
        portalConnection().send(signal);
    }
};

} // namespace

TEST_F(PortalBus, ReadsThePreferenceThenFollowsItsChanges) {
    DesktopColorScheme scheme(appConnection());
    EXPECT_EQ(scheme.prefersDark(), std::nullopt) << "the answer comes later, without blocking";
    ASSERT_TRUE(test::waitUntil([&] { return scheme.prefersDark().has_value(); }));
    EXPECT_EQ(scheme.prefersDark(), std::optional(true));
    EXPECT_EQ(portal_.reads, QStringList{"org.freedesktop.appearance color-scheme"});

    change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(test::waitUntil([&] { return scheme.prefersDark() == std::optional(false); }));
    change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(test::waitUntil([&] { return !scheme.prefersDark().has_value(); }));
}

TEST_F(PortalBus, ASessionWithoutThePortalHasNoPreference) {
    QDBusConnection side = portalConnection();
    side.unregisterObject(QString::fromLatin1(DesktopColorScheme::path));
    side.unregisterService(QString::fromLatin1(DesktopColorScheme::service));
    DesktopColorScheme scheme(appConnection());
    test::drainEvents();
    QDBusConnection app = appConnection();
    // A round trip on the app's connection, after which the failed read has come back.
    app.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                            QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    test::drainEvents();
    EXPECT_EQ(scheme.prefersDark(), std::nullopt);
    EXPECT_TRUE(portal_.reads.isEmpty());
}

#include "desktop_color_scheme_test.moc"
