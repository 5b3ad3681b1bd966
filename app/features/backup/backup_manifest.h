#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

// A backup or restore failure, with one sentence for the user.
class BackupException : public std::runtime_error {
public:
    explicit BackupException(const QString& message)
        : std::runtime_error(("BackupException: " + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A manifest that does not have the expected shape; its message reaches the user after "Backup's
// manifest is invalid: ".
class BackupManifestFormatError : public std::runtime_error {
public:
    explicit BackupManifestFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Who writes a snapshot: filled in by the controller.
struct BackupIdentity {
    QString appVersion;
    QString datasetId;
    qint64 revision = 0;
    QString deviceId;
    QString deviceName;
};

// Row counts in table order; an ordered list because the manifest keeps the schema's order.
using BackupRowCounts = std::vector<std::pair<QString, qint64>>;

// What a snapshot says about itself ("manifest.json").
struct BackupManifest {
    static constexpr int currentFormatVersion = 1;

    int formatVersion = currentFormatVersion;
    int schemaVersion = 0;
    QString appVersion;
    QString datasetId;
    qint64 revision = 0;
    QString deviceId;
    QString deviceName;
    QDateTime createdAt; // UTC
    BackupRowCounts rowCounts;

    // UTF-8 JSON, indented by two spaces, keys in the order of the fields.
    QByteArray encode() const;
    // Throws BackupManifestFormatError.
    static BackupManifest decode(const QByteArray& text);
    static BackupManifest fromJson(const QJsonObject& object);

    bool operator==(const BackupManifest&) const = default;
};

// "yyyy-MM-ddTHH:mm:ss.SSSZ" in UTC.
QString backupTimestamp(const QDateTime& time);

// JSON text of one value (a string quoted and escaped), for writers that keep their own key order.
QByteArray jsonScalar(const QJsonValue& value);

} // namespace orvel
