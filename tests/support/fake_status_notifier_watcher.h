#pragma once

// The desktop's tray as a test plays it on its own session bus: the StatusNotifierWatcher
// (org.kde.StatusNotifierWatcher) that says a tray host is there, so Qt puts a tray icon on the bus as a
// StatusNotifierItem instead of an XEmbed window, and the host's side that reads the item and its menu
// (com.canonical.dbusmenu) and clicks it, as a panel would.
//
//     test::FakeStatusNotifierWatcher watcher;
//     ASSERT_TRUE(watcher.start());               // before the process with the icon starts
//     ASSERT_TRUE(test::waitUntil([&] { return !watcher.items.isEmpty(); }));
//     test::TrayItem item(watcher.items[0]);
//     item.toolTip();                              // "Orvel"
//     test::TrayItem::Node menu = item.openMenu(); // AboutToShow, then GetLayout of the whole menu
//     item.click(menu.find("Quit Orvel")->id);
//
// A target that includes this header lists it among its sources, so its class is moc'ed. Calls into a
// process under test go out asynchronously and wait while running the test's event loop, so the watcher
// goes on answering meanwhile.

#include "tests/support/test_support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace orvel::test {

class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
public:
    // An item as it registered: the bus name to reach it at, and the object path it gave (or the default).
    struct Item {
        QString service;
        QString path;
    };

    explicit FakeStatusNotifierWatcher(
        const QString& connectionName = QStringLiteral("fake-status-notifier-watcher"))
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
          connectionName_(connectionName) {}
    ~FakeStatusNotifierWatcher() override {
        bus_.unregisterService(service());
        bus_.unregisterObject(path());
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // Takes the watcher's name on the session bus; false when there is no bus or the name is taken.
    bool start() {
        return bus_.isConnected() &&
               bus_.registerObject(path(), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                       QDBusConnection::ExportAllProperties) &&
               bus_.registerService(service());
    }

    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredStatusNotifierItems() const {
        QStringList names;
        for (const Item& item : items)
            names << item.service + item.path;
        return names;
    }

    // Every item that registered, in order.
    QList<Item> items;

public slots:
    // Items give their bus name or their object path; either way the sender is who to reach.
    void RegisterStatusNotifierItem(const QString& serviceOrPath) {
        const bool isPath = serviceOrPath.startsWith(QLatin1Char('/'));
        const Item item{isPath ? message().service() : serviceOrPath,
                        isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem")};
        items << item;
        emit StatusNotifierItemRegistered(item.service + item.path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    static QString service() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
    static QString path() { return QStringLiteral("/StatusNotifierWatcher"); }

    QDBusConnection bus_;
    QString connectionName_;
};

// A registered tray item, read and clicked as a tray host does.
class TrayItem {
public:
    // One entry of the item's menu, as com.canonical.dbusmenu lays it out.
    struct Node {
        int id = 0;
        QVariantMap properties;
        QList<Node> children;

        QString label() const { return properties.value(QStringLiteral("label")).toString(); }
        bool separator() const {
            return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        }
        bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
        // The entry with this label, here or below; null when none.
        const Node* find(const QString& text) const {
            for (const Node& child : children) {
                if (child.label() == text) return &child;
                if (const Node* inner = child.find(text)) return inner;
            }
            return nullptr;
        }
        // The visible entries' labels, a separator as "—" and a submenu's entries after "▸".
        QStringList lines() const {
            QStringList texts;
            for (const Node& child : children) {
                if (!child.properties.value(QStringLiteral("visible"), true).toBool()) continue;
                if (child.separator())
                    texts << QStringLiteral("—");
                else if (!child.children.isEmpty())
                    texts << child.label() + QStringLiteral(" ▸ ") +
                                 child.lines().join(QStringLiteral(" | "));
                else
                    texts << child.label();
            }
            return texts;
        }
    };

    explicit TrayItem(FakeStatusNotifierWatcher::Item item) : item_(std::move(item)) {}

    // The item's property, or an invalid value when it cannot be read.
    QVariant property(const QString& name) const {
        const std::optional<QDBusMessage> reply =
            call(item_.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierItem"), name});
        if (!reply || reply->arguments().isEmpty()) return {};
        return reply->arguments().constFirst().value<QDBusVariant>().variant();
    }

    // The tooltip's title, from its (icon, image, title, text) structure.
    QString toolTip() const {
        const QVariant value = property(QStringLiteral("ToolTip"));
        if (!value.canConvert<QDBusArgument>()) return {};
        const QDBusArgument tip = value.value<QDBusArgument>();
        QString iconName, title, text;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            tip.beginStructure();
            tip >> width >> height >> pixels;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        return text.isEmpty() ? title : title + QLatin1Char('\n') + text;
    }

    // Tells the item its menu is about to show, then reads the whole menu.
    std::optional<Node> openMenu() const {
        const QString menu = menuPath();
        if (menu.isEmpty()) return std::nullopt;
        if (!call(menu, dbusMenu(), QStringLiteral("AboutToShow"), {0})) return std::nullopt;
        const std::optional<QDBusMessage> layout =
            call(menu, dbusMenu(), QStringLiteral("GetLayout"), {0, -1, QStringList()});
        if (!layout || layout->arguments().size() < 2) return std::nullopt;
        return readNode(layout->arguments().at(1).value<QDBusArgument>());
    }

    // Clicks the entry, and tells the item its menu closed.
    bool click(int id) const {
        const QString menu = menuPath();
        const auto clicked = call(menu, dbusMenu(), QStringLiteral("Event"),
                                  {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        call(menu, dbusMenu(), QStringLiteral("Event"),
             {0, QStringLiteral("closed"), QVariant::fromValue(QDBusVariant(0)), 0u});
        return clicked.has_value();
    }

private:
    static QString dbusMenu() { return QStringLiteral("com.canonical.dbusmenu"); }

    QString menuPath() const { return property(QStringLiteral("Menu")).value<QDBusObjectPath>().path(); }

    static Node readNode(const QDBusArgument& argument) {
        Node node;
        argument.beginStructure();
        argument >> node.id >> node.properties;
        argument.beginArray();
        while (!argument.atEnd()) {
            QDBusVariant child;
            argument >> child;
            node.children << readNode(child.variant().value<QDBusArgument>());
        }
        argument.endArray();
        argument.endStructure();
        return node;
    }

    // The reply, or none when the call failed; the test's event loop runs meanwhile.
    std::optional<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                     const QVariantList& arguments) const {
        QDBusMessage message = QDBusMessage::createMethodCall(item_.service, path, interface, method);
        message.setArguments(arguments);
        const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message, 10000);
        if (!waitUntil([&] { return pending.isFinished(); }, 12000)) return std::nullopt;
        if (pending.isError()) return std::nullopt;
        return pending.reply();
    }

    FakeStatusNotifierWatcher::Item item_;
};

} // namespace orvel::test
