#include "app/core/platform/file_chooser_portal.h"

#include "app/core/platform/platform_log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QRandomGenerator>
#include <QUrl>
#include <qcoro/qcorodbus.h>
#include <qcoro/qcorosignal.h>
#include <tuple>

namespace orvel {

namespace {

// The portal's filter type, a(sa(us)): a name and its globs (kind 0) or MIME types (kind 1).
struct PortalFilterRule {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterRule& rule) {
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterRule& rule) {
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace orvel

Q_DECLARE_METATYPE(orvel::PortalFilterRule)
Q_DECLARE_METATYPE(orvel::PortalFilter)

namespace orvel {

namespace {

void registerPortalTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    (void)registered;
}

QString filterName(const QString& nameFilter) {
    const qsizetype open = nameFilter.indexOf(u'(');
    return open > 0 ? nameFilter.left(open).trimmed() : nameFilter.trimmed();
}

// Carries the Response signal of one request object to the coroutine waiting on it.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void response(uint code, const QVariantMap& results) { emit answered(code, results); }

signals:
    void answered(uint code, const QVariantMap& results);
};

} // namespace

FileChooserPortal::FileChooserPortal(QDBusConnection bus, QString serviceName)
    : bus_(std::move(bus)), service_(std::move(serviceName)) {}

QCoro::Task<bool> FileChooserPortal::available() {
    if (asked_) co_return version_.has_value();
    asked_ = true;
    if (!bus_ || !bus_->isConnected()) co_return false;
    QDBusMessage get = QDBusMessage::createMethodCall(service_, QString::fromLatin1(path),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(interface) << QStringLiteral("version");
    // A portal that is slow to start is treated as absent: the user is waiting for a dialog.
    QDBusPendingCall pending = bus_->asyncCall(get, 2000);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return false;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    bool ok = false;
    const uint version = value.toUInt(&ok);
    if (!ok) co_return false;
    version_ = version;
    co_return true;
}

QVariantMap FileChooserPortal::options(const FileChooserRequest& request, const QString& startFolder,
                                       const QString& token) {
    registerPortalTypes();
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("accept_label"), fileChooserAcceptLabel(request)}};
    if (request.mode == FileChooserMode::folder) options.insert(QStringLiteral("directory"), true);
    if (request.mode == FileChooserMode::save && !request.suggestedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    // The portal takes the folder as a NUL-terminated byte string.
    if (!startFolder.isEmpty())
        options.insert(QStringLiteral("current_folder"), QByteArray(startFolder.toUtf8() + '\0'));
    QList<PortalFilter> filters;
    for (const QString& nameFilter : request.nameFilters) {
        PortalFilter filter{filterName(nameFilter), {}};
        for (const QString& glob : fileChooserGlobs(nameFilter))
            filter.rules.append({0, glob});
        if (!filter.rules.isEmpty()) filters.append(filter);
    }
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.constFirst()));
    }
    return options;
}

QString FileChooserPortal::requestPath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName;
    if (sender.startsWith(u':')) sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

std::optional<QString> FileChooserPortal::chosenPath(const QVariantMap& results) {
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    if (uris.isEmpty()) return std::nullopt;
    const QUrl url(uris.constFirst());
    if (!url.isLocalFile()) return std::nullopt;
    return url.toLocalFile();
}

QCoro::Task<FileChooserPortal::Answer> FileChooserPortal::choose(FileChooserRequest request,
                                                                 QString startFolder) {
    QCoro::Task<bool> checking = available();
    const bool answers = co_await std::move(checking);
    if (!answers) co_return Answer{};
    // Folders came with version 3.
    if (request.mode == FileChooserMode::folder && *version_ < 3) co_return Answer{};
    const QString token = QStringLiteral("orvel%1").arg(QRandomGenerator::global()->generate());
    QString handle = requestPath(bus_->baseService(), token);
    PortalResponse response;
    const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
    // Listening before the call: the answer can come before the call's reply.
    bus_->connect(service_, handle, requestInterface, QStringLiteral("Response"), &response,
                  SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        service_, QString::fromLatin1(path), QString::fromLatin1(interface),
        request.mode == FileChooserMode::save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << QString() << (request.title.isEmpty() ? fileChooserAcceptLabel(request) : request.title)
         << options(request, startFolder, token);
    auto answered = qCoro(&response, &PortalResponse::answered);
    QDBusPendingCall pending = bus_->asyncCall(call, 5000);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(lcPlatform).noquote()
            << "The file chooser portal refused the call:" << reply.errorMessage();
        bus_->disconnect(service_, handle, requestInterface, QStringLiteral("Response"), &response,
                         SLOT(response(uint, QVariantMap)));
        co_return Answer{};
    }
    const QString returned = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!returned.isEmpty() && returned != handle) {
        // An older portal names its own request object.
        bus_->disconnect(service_, handle, requestInterface, QStringLiteral("Response"), &response,
                         SLOT(response(uint, QVariantMap)));
        handle = returned;
        bus_->connect(service_, handle, requestInterface, QStringLiteral("Response"), &response,
                      SLOT(response(uint, QVariantMap)));
    }
    const auto answer = co_await std::move(answered);
    const uint code = std::get<0>(answer);
    const QVariantMap results = std::get<1>(answer);
    bus_->disconnect(service_, handle, requestInterface, QStringLiteral("Response"), &response,
                     SLOT(response(uint, QVariantMap)));
    // 0: chosen, 1: cancelled by the user, 2: ended otherwise (the app's dialog takes over).
    if (code == 1) co_return Answer{true, std::nullopt};
    if (code != 0) co_return Answer{};
    co_return Answer{true, chosenPath(results)};
}

} // namespace orvel

#include "file_chooser_portal.moc"
