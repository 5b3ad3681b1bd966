#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orvel {

enum class BackupDestinationKind { folder, drive };

// This device's backup identity and settings ("backup_state.json" in the app-data folder).
struct BackupState {
    QString deviceId;
    QString deviceName;
    std::optional<QString> datasetId;
    qint64 lastRevision = 0;
    std::optional<BackupDestinationKind> destinationKind;
    std::optional<QString> folderPath;
    bool automaticEnabled = false;
    std::optional<QDateTime> lastBackupAt; // UTC
    bool encryptionEnabled = false;

    // A destination is set: a folder with a path, or Google Drive.
    bool hasDestination() const {
        return (destinationKind == BackupDestinationKind::folder && folderPath && !folderPath->isEmpty()) ||
               destinationKind == BackupDestinationKind::drive;
    }

    // Compact JSON, keys in field order; unset optional fields are left out.
    QByteArray encode() const;
    // Throws BackupStateFormatError.
    static BackupState decode(const QByteArray& text);

    bool operator==(const BackupState&) const = default;
};

class BackupStateFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads and saves "backup_state.json". A missing, unreadable or invalid file gives a fresh state (a new
// device id, no dataset), saved at once.
class BackupStateStore {
public:
    static constexpr const char* fileName = "backup_state.json";

    explicit BackupStateStore(QString appDataDirectory);
    virtual ~BackupStateStore() = default;

    virtual BackupState load();
    virtual void save(const BackupState& state);

    // The machine's host name, or "This device".
    static QString deviceName();

private:
    QString path_;
};

} // namespace orvel
