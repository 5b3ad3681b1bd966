#include "app/core/activity/activity_sample.h"

#include "app/core/json/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace orvel {

size_t qHash(const ActivitySample& sample, size_t seed) {
    const auto part = [](const std::optional<QString>& text) { return text.value_or(QString()); };
    return qHashMulti(seed, sample.at, sample.app, sample.bundleId, sample.owner.has_value(),
                      part(sample.owner), sample.repo.has_value(), part(sample.repo),
                      sample.branch.has_value(), part(sample.branch), sample.domain.has_value(),
                      part(sample.domain));
}

QByteArray activityLogLine(const ActivitySample& sample) {
    OrderedJson::Object members{
        {QStringLiteral("at"), sample.at.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("app"), sample.app},
        {QStringLiteral("bundleId"), sample.bundleId},
    };
    const auto add = [&members](const char* key, const std::optional<QString>& value) {
        if (value) members.emplace_back(QString::fromLatin1(key), *value);
    };
    add("owner", sample.owner);
    add("repo", sample.repo);
    add("branch", sample.branch);
    add("domain", sample.domain);
    QByteArray line = OrderedJson::object(std::move(members)).toJson();
    line.append('\n');
    return line;
}

namespace {

// An ISO-8601 time with up to six fractional digits and a zone: Qt reads milliseconds only, so longer
// fractions are cut to three digits first (the log keeps minutes, not microseconds).
std::optional<QDateTime> parseInstant(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d{1,6}))?(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    QString normalised = match.captured(1);
    if (const QString fraction = match.captured(2); !fraction.isEmpty())
        normalised += u'.' + fraction.left(3).leftJustified(3, u'0');
    normalised += match.captured(3);
    const QDateTime at = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    return at.toLocalTime();
}

// False when the key holds something other than text; `into` gets the text when there is one.
bool optionalText(const QJsonObject& object, const char* key, std::optional<QString>& into) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) return true;
    if (!value.isString()) return false;
    into = value.toString();
    return true;
}

} // namespace

std::optional<ActivitySample> parseActivityLogLine(QByteArrayView line) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue at = object.value(QLatin1String("at"));
    const QJsonValue app = object.value(QLatin1String("app"));
    const QJsonValue bundleId = object.value(QLatin1String("bundleId"));
    if (!at.isString() || !app.isString() || !bundleId.isString()) return std::nullopt;
    const std::optional<QDateTime> instant = parseInstant(at.toString());
    if (!instant) return std::nullopt;
    ActivitySample sample{*instant, app.toString(), bundleId.toString(), {}, {}, {}, {}};
    if (!optionalText(object, "owner", sample.owner) || !optionalText(object, "repo", sample.repo) ||
        !optionalText(object, "branch", sample.branch) || !optionalText(object, "domain", sample.domain))
        return std::nullopt;
    return sample;
}

std::optional<QString> activityDomain(const std::optional<QString>& url) {
    if (!url) return std::nullopt;
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid()) return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    QString host = parsed.host().toLower();
    if (host.startsWith(u"www.")) host.remove(0, 4);
    if (host.isEmpty()) return std::nullopt;
    return host;
}

} // namespace orvel
