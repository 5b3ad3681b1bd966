#include "app/core/theme/desktop_color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace orvel {

std::optional<bool> colorSchemePrefersDark(const QVariant& value) {
    QVariant inner = value;
    // Older portals answer Read with a variant inside the variant.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    const QMetaType type = inner.metaType();
    if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>()) return std::nullopt;
    switch (inner.toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent) : QObject(parent) {
    if (!bus.isConnected()) return;
    // The slot's argument type is found by name, which needs it registered first.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
                QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QStringLiteral("Read"));
    read << QString::fromLatin1(group) << QString::fromLatin1(key);
    // A session without a portal must not start one for us.
    read.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QVariant> reply = *call;
        // A change signalled meanwhile is newer than this answer.
        if (!reply.isError() && !changeHeard_) apply(reply.argumentAt(0));
        call->deleteLater();
    });
}

void DesktopColorScheme::apply(const QVariant& value) {
    const std::optional<bool> next = colorSchemePrefersDark(value);
    if (next == prefersDark_) return;
    prefersDark_ = next;
    emit changed();
}

void DesktopColorScheme::settingChanged(const QString& changedGroup, const QString& changedKey,
                                        const QDBusVariant& value) {
    if (changedGroup != QLatin1String(group) || changedKey != QLatin1String(key)) return;
    changeHeard_ = true;
    apply(value.variant());
}

} // namespace orvel
