#include "app/core/database/sql/sql_value.h"

#include "app/core/database/sql/sql_error.h"

namespace orvel {

qint64 toUnixSeconds(const QDateTime& value) {
    // Integer division truncates toward zero, as the stored form requires.
    return value.toMSecsSinceEpoch() / 1000;
}

QDateTime fromUnixSeconds(qint64 seconds) {
    // UTC costs nothing to build; a local date-time asks the system for its zone (a file check when TZ
    // is unset) on every row. Rules take the local view when they need it, so a zone change made while
    // the app runs shows at once.
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
}

SqlValue::SqlValue(const QDateTime& v) {
    if (!v.isValid())
        throw InvalidDataError(QStringLiteral("An invalid date-time cannot be bound to a statement."));
    value_ = toUnixSeconds(v);
}

qint64 SqlValue::toInteger() const {
    if (auto i = std::get_if<qint64>(&value_)) return *i;
    if (auto d = std::get_if<double>(&value_)) return qint64(*d);
    if (auto s = std::get_if<QString>(&value_)) return s->trimmed().toLongLong();
    if (auto b = std::get_if<QByteArray>(&value_)) return b->trimmed().toLongLong();
    return 0;
}

double SqlValue::toReal() const {
    if (auto d = std::get_if<double>(&value_)) return *d;
    if (auto i = std::get_if<qint64>(&value_)) return double(*i);
    if (auto s = std::get_if<QString>(&value_)) return s->trimmed().toDouble();
    if (auto b = std::get_if<QByteArray>(&value_)) return b->trimmed().toDouble();
    return 0.0;
}

QString SqlValue::toText() const {
    if (auto s = std::get_if<QString>(&value_)) return *s;
    if (auto i = std::get_if<qint64>(&value_)) return QString::number(*i);
    if (auto d = std::get_if<double>(&value_)) return QString::number(*d, 'g', 17);
    if (auto b = std::get_if<QByteArray>(&value_)) return QString::fromUtf8(*b);
    return {};
}

QByteArray SqlValue::toBlob() const {
    if (auto b = std::get_if<QByteArray>(&value_)) return *b;
    if (isNull()) return {};
    return toText().toUtf8();
}

QDateTime SqlValue::toDateTime() const {
    if (isNull()) return {};
    return fromUnixSeconds(toInteger());
}

QString SqlValue::toDebugString() const {
    if (isNull()) return QStringLiteral("NULL");
    if (auto s = std::get_if<QString>(&value_)) return u'\'' + *s + u'\'';
    if (auto b = std::get_if<QByteArray>(&value_)) return QStringLiteral("<blob of %1 bytes>").arg(b->size());
    return toText();
}

QString sqlPlaceholders(qsizetype count) {
    QString out;
    out.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

} // namespace orvel
