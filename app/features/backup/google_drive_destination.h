#pragma once

#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/features/backup/backup_destination.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace orvel {

struct DriveFile {
    QString id;
    QString name;
    std::optional<qint64> size;
};

// Google Drive answered an operation with a failure status.
class DriveApiError : public std::runtime_error {
public:
    DriveApiError(const QString& operation, int status);
    int status() const { return status_; }

private:
    int status_;
};

// The few Drive operations backups need, inside one app-created folder.
class DriveClient {
public:
    virtual ~DriveClient() = default;
    virtual QCoro::Task<QString> ensureBackupFolder() = 0;
    virtual QCoro::Task<std::vector<DriveFile>> listFiles(QString folderId) = 0;
    virtual QCoro::Task<DriveFile> uploadFile(QString folderId, QString name, QString sourcePath) = 0;
    virtual QCoro::Task<void> downloadFile(QString fileId, QString targetPath) = 0;
    virtual QCoro::Task<void> deleteFile(QString fileId) = 0;
};

// Drive API v3 over the shared HTTP client. Every operation asks for a fresh access token first.
class GoogleApiDriveClient final : public DriveClient {
public:
    static constexpr const char* folderName = "Orvel Backups";
    static constexpr const char* folderMimeType = "application/vnd.google-apps.folder";
    // Archives can be large: their transfers get a longer time limit than the client's default.
    static constexpr std::chrono::minutes transferTimeout{60};

    using AccessToken = std::function<QCoro::Task<QString>()>;
    GoogleApiDriveClient(AccessToken accessToken, std::shared_ptr<HttpClient> http,
                         GoogleEndpoints endpoints);

    QCoro::Task<QString> ensureBackupFolder() override;
    QCoro::Task<std::vector<DriveFile>> listFiles(QString folderId) override;
    QCoro::Task<DriveFile> uploadFile(QString folderId, QString name, QString sourcePath) override;
    QCoro::Task<void> downloadFile(QString fileId, QString targetPath) override;
    QCoro::Task<void> deleteFile(QString fileId) override;

    // A value placed between single quotes in a Drive query: each "'" becomes "\'".
    static QString escapeQueryValue(QString value);

private:
    QUrl api(const QString& path, const QList<std::pair<QString, QString>>& query = {}) const;
    QCoro::Task<HttpResponse> send(HttpRequest request, QByteArray token, const char* operation);

    AccessToken accessToken_;
    std::shared_ptr<HttpClient> http_;
    GoogleEndpoints endpoints_;
};

// Snapshots in the Drive folder "Orvel Backups"; a snapshot's id is its Drive file id. The folder's id is
// looked up (or the folder created) once per destination object.
class GoogleDriveBackupDestination final : public BackupDestination {
public:
    explicit GoogleDriveBackupDestination(std::shared_ptr<DriveClient> client) : client_(std::move(client)) {}

    QCoro::Task<bool> isReady() override;
    QCoro::Task<std::vector<SnapshotRef>> listSnapshots() override;
    QCoro::Task<void> upload(QString name, QString archivePath) override;
    QCoro::Task<void> download(SnapshotRef snapshot, QString targetPath) override;
    QCoro::Task<void> remove(SnapshotRef snapshot) override;

private:
    QCoro::Task<QString> folderId();

    std::shared_ptr<DriveClient> client_;
    std::optional<QString> folderId_;
};

} // namespace orvel
