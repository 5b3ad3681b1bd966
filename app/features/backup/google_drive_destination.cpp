#include "app/features/backup/google_drive_destination.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace orvel {

namespace {

std::optional<qint64> sizeOf(const QJsonObject& file) {
    bool ok = false;
    const qint64 size = file.value(QStringLiteral("size")).toString().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return size;
}

QJsonObject bodyObject(const HttpResponse& response) {
    const auto json = response.json();
    return json && json->isObject() ? json->toObject() : QJsonObject();
}

} // namespace

DriveApiError::DriveApiError(const QString& operation, int status)
    : std::runtime_error(
          QStringLiteral("Google Drive answered %1 when %2.").arg(status).arg(operation).toStdString()),
      status_(status) {}

GoogleApiDriveClient::GoogleApiDriveClient(AccessToken accessToken, std::shared_ptr<HttpClient> http,
                                           GoogleEndpoints endpoints)
    : accessToken_(std::move(accessToken)), http_(std::move(http)), endpoints_(std::move(endpoints)) {}

QString GoogleApiDriveClient::escapeQueryValue(QString value) {
    return value.replace(u'\'', QStringLiteral("\\'"));
}

QUrl GoogleApiDriveClient::api(const QString& path, const QList<std::pair<QString, QString>>& query) const {
    QUrl url = endpoints_.apiRoot.resolved(QUrl(QStringLiteral("drive/v3/") + path));
    QUrlQuery q;
    for (const auto& [name, value] : query)
        q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(q);
    return url;
}

QCoro::Task<HttpResponse> GoogleApiDriveClient::send(HttpRequest request, QByteArray token,
                                                     const char* operation) {
    request.setHeader("authorization", "Bearer " + token);
    HttpResponse response = co_await http_->send(std::move(request));
    if (!response.isSuccess()) throw DriveApiError(QString::fromLatin1(operation), response.status);
    co_return response;
}

QCoro::Task<QString> GoogleApiDriveClient::ensureBackupFolder() {
    const QByteArray token = (co_await accessToken_()).toUtf8();
    const QString q =
        QStringLiteral("name = '%1' and mimeType = '%2' and trashed = false")
            .arg(escapeQueryValue(QString::fromLatin1(folderName)), QString::fromLatin1(folderMimeType));
    HttpRequest find = HttpRequest::get(
        api(QStringLiteral("files"),
            {{QStringLiteral("q"), q}, {QStringLiteral("fields"), QStringLiteral("files(id)")}}));
    const char* operation = "looking for the backup folder";
    const HttpResponse found = co_await send(std::move(find), token, operation);
    const QJsonArray files = bodyObject(found).value(QStringLiteral("files")).toArray();
    const QString existing =
        files.isEmpty() ? QString() : files.first().toObject().value(QStringLiteral("id")).toString();
    if (!existing.isEmpty()) co_return existing;
    const QJsonObject metadata{{QStringLiteral("name"), QString::fromLatin1(folderName)},
                               {QStringLiteral("mimeType"), QString::fromLatin1(folderMimeType)}};
    HttpRequest create = HttpRequest::json(
        "POST", api(QStringLiteral("files"), {{QStringLiteral("fields"), QStringLiteral("id")}}), metadata);
    const char* creating = "creating the backup folder";
    const HttpResponse created = co_await send(std::move(create), token, creating);
    const QString id = bodyObject(created).value(QStringLiteral("id")).toString();
    if (id.isEmpty()) throw std::runtime_error("Drive did not return an id for the backup folder.");
    co_return id;
}

QCoro::Task<std::vector<DriveFile>> GoogleApiDriveClient::listFiles(QString folderId) {
    const QByteArray token = (co_await accessToken_()).toUtf8();
    std::vector<DriveFile> files;
    QString pageToken;
    do {
        QList<std::pair<QString, QString>> query{
            {QStringLiteral("q"),
             QStringLiteral("'%1' in parents and trashed = false").arg(escapeQueryValue(folderId))},
            {QStringLiteral("fields"), QStringLiteral("nextPageToken, files(id, name, size)")},
            {QStringLiteral("pageSize"), QStringLiteral("1000")},
        };
        if (!pageToken.isEmpty()) query.append({QStringLiteral("pageToken"), pageToken});
        HttpRequest request = HttpRequest::get(api(QStringLiteral("files"), query));
        const char* operation = "listing the backups";
        const HttpResponse response = co_await send(std::move(request), token, operation);
        const QJsonObject body = bodyObject(response);
        for (const QJsonValue& value : body.value(QStringLiteral("files")).toArray()) {
            const QJsonObject file = value.toObject();
            const QString id = file.value(QStringLiteral("id")).toString();
            const QString name = file.value(QStringLiteral("name")).toString();
            if (id.isEmpty() || name.isEmpty()) continue;
            files.push_back({id, name, sizeOf(file)});
        }
        pageToken = body.value(QStringLiteral("nextPageToken")).toString();
    } while (!pageToken.isEmpty());
    co_return files;
}

QCoro::Task<DriveFile> GoogleApiDriveClient::uploadFile(QString folderId, QString name, QString sourcePath) {
    const QByteArray token = (co_await accessToken_()).toUtf8();
    // One multipart request carries the name and parent with the bytes; the bytes stream from the file.
    auto multipart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::RelatedType);
    QHttpPart metadata;
    metadata.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
    metadata.setBody(QJsonDocument(QJsonObject{{QStringLiteral("name"), name},
                                               {QStringLiteral("parents"), QJsonArray{folderId}}})
                         .toJson(QJsonDocument::Compact));
    multipart->append(metadata);
    auto* file = new QFile(sourcePath, multipart.get());
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Could not read %1: %2").arg(sourcePath, file->errorString()).toStdString());
    QHttpPart content;
    content.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    content.setBodyDevice(file);
    multipart->append(content);

    HttpRequest request;
    request.method = "POST";
    request.url = endpoints_.uploadRoot.resolved(QUrl(QStringLiteral("upload/drive/v3/files")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("multipart"));
    query.addQueryItem(QStringLiteral("fields"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("id, name, size"))));
    request.url.setQuery(query);
    request.multipart = multipart;
    request.timeout = transferTimeout;
    const char* operation = "uploading a backup";
    const HttpResponse response = co_await send(std::move(request), token, operation);
    const QJsonObject body = bodyObject(response);
    const QString id = body.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) throw std::runtime_error("Drive did not return an id for the uploaded backup.");
    const QString storedName = body.value(QStringLiteral("name")).toString();
    co_return DriveFile{id, storedName.isEmpty() ? name : storedName, sizeOf(body)};
}

QCoro::Task<void> GoogleApiDriveClient::downloadFile(QString fileId, QString targetPath) {
    const QByteArray token = (co_await accessToken_()).toUtf8();
    HttpRequest request =
        HttpRequest::get(api(QStringLiteral("files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId)),
                             {{QStringLiteral("alt"), QStringLiteral("media")}}));
    request.responseFile = targetPath;
    request.timeout = transferTimeout;
    const char* operation = "downloading a backup";
    co_await send(std::move(request), token, operation);
}

QCoro::Task<void> GoogleApiDriveClient::deleteFile(QString fileId) {
    const QByteArray token = (co_await accessToken_()).toUtf8();
    HttpRequest request = HttpRequest::get(
        api(QStringLiteral("files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId))));
    request.method = "DELETE";
    const char* operation = "deleting an old backup";
    co_await send(std::move(request), token, operation);
}

QCoro::Task<QString> GoogleDriveBackupDestination::folderId() {
    if (!folderId_) folderId_ = co_await client_->ensureBackupFolder();
    // A copy: QCoro's promise moves from a non-const lvalue handed to co_return, which emptied the
    // remembered id after the first call.
    co_return QString(*folderId_);
}

QCoro::Task<bool> GoogleDriveBackupDestination::isReady() {
    bool ready = true;
    try {
        co_await folderId();
    } catch (...) {
        ready = false;
    }
    co_return ready;
}

QCoro::Task<std::vector<SnapshotRef>> GoogleDriveBackupDestination::listSnapshots() {
    const QString folder = co_await folderId();
    const std::vector<DriveFile> files = co_await client_->listFiles(folder);
    std::vector<SnapshotRef> snapshots;
    for (const DriveFile& file : files)
        if (auto ref = BackupFileName::tryParse(file.name, file.id)) snapshots.push_back(*ref);
    sortNewestFirst(snapshots);
    co_return snapshots;
}

QCoro::Task<void> GoogleDriveBackupDestination::upload(QString name, QString archivePath) {
    const QString folder = co_await folderId();
    co_await client_->uploadFile(folder, std::move(name), std::move(archivePath));
}

QCoro::Task<void> GoogleDriveBackupDestination::download(SnapshotRef snapshot, QString targetPath) {
    co_await client_->downloadFile(snapshot.id, std::move(targetPath));
}

QCoro::Task<void> GoogleDriveBackupDestination::remove(SnapshotRef snapshot) {
    co_await client_->deleteFile(snapshot.id);
}

} // namespace orvel
