#include "app/core/router/router.h"

#include "app/core/router/router_log.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QRegularExpression>

namespace orvel {

std::optional<QDate> parseLenientIsoDate(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"                         // date
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?" // time
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));              // zone
    const auto m = iso.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    if (m.captured(4).isEmpty()) return date;

    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (m.captured(9).isEmpty()) return date; // local time, or UTC given as "Z": the date as written

    const int offsetHours = m.captured(10).toInt();
    const int offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
    const int offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    // The wall time at that offset, moved to UTC.
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC).addSecs(-offsetSeconds).date();
}

Router::Router(RouteTable table, const QString& initial, std::shared_ptr<RootNavigator> navigator,
               QObject* parent)
    : QObject(parent), table_(std::move(table)), navigator_(std::move(navigator)),
      current_(table_.resolve(initial)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

Router::~Router() = default;

void Router::open(const QString& intent, const QVariantMap& arguments) {
    const IntentRegistry* intents = navigator_ ? navigator_->intents() : nullptr;
    const IntentTarget* target = intents ? intents->find(intent) : nullptr;
    if (!target || !target->location) {
        qCWarning(lcRouter).noquote() << "No page opens the intent" << intent;
        return;
    }
    go(target->location(arguments));
}

void Router::go(const QString& location) {
    RouteMatch next = table_.resolve(location);
    if (next == current_) return;
    current_ = std::move(next);
    emit locationChanged();
}

std::optional<QDate> Router::date(const QString& name) const {
    const auto it = current_.parameters.constFind(name);
    if (it == current_.parameters.constEnd()) return std::nullopt;
    return parseLenientIsoDate(*it);
}

QString Router::dateParameter(const QString& name) const {
    const auto parsed = date(name);
    return parsed ? parsed->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QVariantMap Router::parameters() const {
    QVariantMap all = current_.arguments;
    for (auto it = current_.parameters.cbegin(); it != current_.parameters.cend(); ++it)
        all.insert(it.key(), *it);
    return all;
}

} // namespace orvel
