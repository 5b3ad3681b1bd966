#include "app/features/backup/backup_state.h"

#include "app/features/backup/backup_manifest.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace orvel {

namespace {
QString kindName(BackupDestinationKind kind) {
    return kind == BackupDestinationKind::folder ? QStringLiteral("folder") : QStringLiteral("drive");
}
} // namespace

QByteArray BackupState::encode() const {
    QByteArray out = "{";
    bool first = true;
    const auto field = [&](const char* key, const QJsonValue& value) {
        out += (first ? "\"" : ",\"") + QByteArray(key) + "\":" + jsonScalar(value);
        first = false;
    };
    field("deviceId", deviceId);
    field("deviceName", deviceName);
    if (datasetId) field("datasetId", *datasetId);
    field("lastRevision", lastRevision);
    if (destinationKind) field("destinationKind", kindName(*destinationKind));
    if (folderPath) field("folderPath", *folderPath);
    field("automaticEnabled", automaticEnabled);
    if (lastBackupAt) field("lastBackupAt", backupTimestamp(*lastBackupAt));
    field("encryptionEnabled", encryptionEnabled);
    return out + "}";
}

BackupState BackupState::decode(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) throw BackupStateFormatError("Backup state is not a JSON object.");
    const QJsonObject o = document.object();
    BackupState state;
    const QJsonValue deviceId = o.value(QStringLiteral("deviceId"));
    const QJsonValue deviceName = o.value(QStringLiteral("deviceName"));
    if (!deviceId.isString() || deviceId.toString().isEmpty() || !deviceName.isString())
        throw BackupStateFormatError("Backup state is missing its device id.");
    state.deviceId = deviceId.toString();
    state.deviceName = deviceName.toString();
    if (const QJsonValue v = o.value(QStringLiteral("datasetId")); v.isString())
        state.datasetId = v.toString();
    if (const QJsonValue v = o.value(QStringLiteral("lastRevision")); v.isDouble())
        state.lastRevision = v.toInteger();
    const QString kind = o.value(QStringLiteral("destinationKind")).toString();
    if (kind == QLatin1String("folder")) state.destinationKind = BackupDestinationKind::folder;
    if (kind == QLatin1String("drive")) state.destinationKind = BackupDestinationKind::drive;
    if (const QJsonValue v = o.value(QStringLiteral("folderPath")); v.isString())
        state.folderPath = v.toString();
    state.automaticEnabled = o.value(QStringLiteral("automaticEnabled")) == QJsonValue(true);
    if (const QJsonValue v = o.value(QStringLiteral("lastBackupAt")); v.isString()) {
        QDateTime at = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (at.isValid()) state.lastBackupAt = at.toUTC();
    }
    state.encryptionEnabled = o.value(QStringLiteral("encryptionEnabled")) == QJsonValue(true);
    return state;
}

BackupStateStore::BackupStateStore(QString appDataDirectory)
    : path_(QDir(appDataDirectory).filePath(QString::fromLatin1(fileName))) {}

QString BackupStateStore::deviceName() {
    const QString host = QHostInfo::localHostName();
    return host.isEmpty() ? QStringLiteral("This device") : host;
}

BackupState BackupStateStore::load() {
    QFile file(path_);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        try {
            return BackupState::decode(file.readAll());
        } catch (const BackupStateFormatError&) {
            // A damaged file is replaced by a fresh state below.
        }
    }
    BackupState fresh;
    fresh.deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    fresh.deviceName = deviceName();
    save(fresh);
    return fresh;
}

void BackupStateStore::save(const BackupState& state) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Written whole and swapped in, so a crash never leaves half a file.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(state.encode()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Could not save %1: %2")
                                     .arg(QDir::toNativeSeparators(path_), file.errorString())
                                     .toStdString());
}

} // namespace orvel
