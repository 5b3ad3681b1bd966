#include "app/features/backup/backup_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <cmath>

namespace orvel {

namespace {

const QString wrongShape =
    QStringLiteral("Backup manifest is missing required fields or has the wrong shape.");

bool isInteger(const QJsonValue& value) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 9007199254740992.0;
}

QJsonValue required(const QJsonObject& object, const char* key) {
    const auto it = object.constFind(QLatin1String(key));
    if (it == object.constEnd()) throw BackupManifestFormatError(wrongShape);
    return it.value();
}

QString requiredText(const QJsonObject& object, const char* key) {
    const QJsonValue value = required(object, key);
    if (!value.isString()) throw BackupManifestFormatError(wrongShape);
    return value.toString();
}

qint64 requiredInteger(const QJsonObject& object, const char* key) {
    const QJsonValue value = required(object, key);
    if (!isInteger(value)) throw BackupManifestFormatError(wrongShape);
    return static_cast<qint64>(value.toDouble());
}

// The members of a JSON object in the order they were written (QJsonObject sorts its keys).
std::vector<QString> keysInTextOrder(const QByteArray& text, const QString& objectKey,
                                     const QJsonObject& object) {
    std::vector<QString> keys;
    const int start =
        text.indexOf(QJsonDocument(QJsonArray{objectKey}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    if (start >= 0) {
        // Each key of the object appears once as a quoted name followed by a colon; order by position.
        std::vector<std::pair<qsizetype, QString>> found;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QByteArray quoted = jsonScalar(QJsonValue(it.key()));
            qsizetype at = text.indexOf(quoted, start);
            while (at >= 0) {
                qsizetype after = at + quoted.size();
                while (after < text.size() && QChar::isSpace(uchar(text.at(after))))
                    ++after;
                if (after < text.size() && text.at(after) == ':') break;
                at = text.indexOf(quoted, at + 1);
            }
            found.emplace_back(at < 0 ? text.size() : at, it.key());
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [position, key] : found)
            keys.push_back(key);
        return keys;
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        keys.push_back(it.key());
    return keys;
}

BackupManifest fromJsonInOrder(const QJsonObject& object, const std::vector<QString>& rowCountKeys) {
    BackupManifest manifest;
    const QString createdAt = requiredText(object, "createdAt");
    const QJsonValue rowCounts = required(object, "rowCounts");
    if (!rowCounts.isObject()) throw BackupManifestFormatError(wrongShape);
    manifest.formatVersion = static_cast<int>(requiredInteger(object, "formatVersion"));
    manifest.schemaVersion = static_cast<int>(requiredInteger(object, "schemaVersion"));
    manifest.appVersion = requiredText(object, "appVersion");
    manifest.datasetId = requiredText(object, "datasetId");
    manifest.revision = requiredInteger(object, "revision");
    manifest.deviceId = requiredText(object, "deviceId");
    manifest.deviceName = requiredText(object, "deviceName");

    QDateTime parsed = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(createdAt, Qt::ISODate);
    if (!parsed.isValid())
        throw BackupManifestFormatError(QStringLiteral("Backup manifest has an invalid createdAt."));
    manifest.createdAt = parsed.toUTC();

    const QJsonObject counts = rowCounts.toObject();
    for (const QString& table : rowCountKeys) {
        const QJsonValue count = counts.value(table);
        if (!isInteger(count))
            throw BackupManifestFormatError(QStringLiteral("Backup manifest has malformed rowCounts."));
        manifest.rowCounts.emplace_back(table, static_cast<qint64>(count.toDouble()));
    }
    return manifest;
}

} // namespace

QString backupTimestamp(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QByteArray jsonScalar(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray BackupManifest::encode() const {
    QByteArray out = "{\n";
    const auto field = [&out](const char* key, const QJsonValue& value, bool last = false) {
        out += "  \"" + QByteArray(key) + "\": " + jsonScalar(value) + (last ? "\n" : ",\n");
    };
    field("formatVersion", formatVersion);
    field("schemaVersion", schemaVersion);
    field("appVersion", appVersion);
    field("datasetId", datasetId);
    field("revision", revision);
    field("deviceId", deviceId);
    field("deviceName", deviceName);
    field("createdAt", backupTimestamp(createdAt));
    if (rowCounts.empty()) {
        out += "  \"rowCounts\": {}\n";
    } else {
        out += "  \"rowCounts\": {\n";
        for (std::size_t i = 0; i < rowCounts.size(); ++i)
            out += "    " + jsonScalar(rowCounts[i].first) + ": " + QByteArray::number(rowCounts[i].second) +
                   (i + 1 < rowCounts.size() ? ",\n" : "\n");
        out += "  }\n";
    }
    out += "}";
    return out;
}

BackupManifest BackupManifest::decode(const QByteArray& text) {
    // Malformed UTF-8 is a format error, not a string with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    Q_UNUSED(decoded)
    if (utf8.hasError())
        throw BackupManifestFormatError(QStringLiteral("Backup manifest is not valid JSON."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw BackupManifestFormatError(QStringLiteral("Backup manifest is not valid JSON."));
    if (!document.isObject())
        throw BackupManifestFormatError(QStringLiteral("Backup manifest is not a JSON object."));
    const QJsonObject object = document.object();
    const QJsonObject counts = object.value(QStringLiteral("rowCounts")).toObject();
    return fromJsonInOrder(object, keysInTextOrder(text, QStringLiteral("rowCounts"), counts));
}

BackupManifest BackupManifest::fromJson(const QJsonObject& object) {
    std::vector<QString> keys;
    const QJsonObject counts = object.value(QStringLiteral("rowCounts")).toObject();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        keys.push_back(it.key());
    return fromJsonInOrder(object, keys);
}

} // namespace orvel
