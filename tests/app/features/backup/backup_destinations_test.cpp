#include "app/core/oauth/pkce.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/backup/drive_backup_auth.h"
#include "app/features/backup/google_drive_destination.h"
#include "app/features/backup/local_folder_destination.h"
#include "tests/app/features/backup/backup_test_fixture.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/test_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace orvel {
namespace {

using test::readFile;
using test::Reply;
using test::writeFile;

QString snapshotName(const QString& dataset, qint64 revision, qint64 millis) {
    BackupManifest m;
    m.datasetId = dataset;
    m.revision = revision;
    m.deviceId = QStringLiteral("dev");
    m.createdAt = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    return BackupFileName::format(m);
}

TEST(LocalFolderDestination, ListsParsedSnapshotsNewestFirstAndCreatesItsFolderOnUpload) {
    QTemporaryDir root;
    LocalFolderBackupDestination destination(root.filePath("later/backups"));
    EXPECT_FALSE(test::await(destination.isReady()));
    EXPECT_TRUE(test::await(destination.listSnapshots()).empty());

    writeFile(root.filePath("archive"), "zip bytes");
    test::await(destination.upload(snapshotName("ds", 2, 1000), root.filePath("archive")));
    EXPECT_TRUE(test::await(destination.isReady()));
    const QDir folder(root.filePath("later/backups"));
    writeFile(folder.filePath(snapshotName("ds", 2, 3000)), "newer time");
    writeFile(folder.filePath(snapshotName("ds", 1, 9000)), "older revision");
    writeFile(folder.filePath("notes.txt"), "not a snapshot");
    writeFile(folder.filePath("renamed-by-hand.orvelbak"), "not one either");
    QDir().mkpath(folder.filePath(snapshotName("ds", 5, 1000)));

    const auto snapshots = test::await(destination.listSnapshots());
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[0].createdAt.toMSecsSinceEpoch(), 3000);
    EXPECT_EQ(snapshots[1].createdAt.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(snapshots[2].revision, 1);
    EXPECT_EQ(snapshots[1].id, folder.filePath(snapshotName("ds", 2, 1000)));

    test::await(destination.download(snapshots[1], root.filePath("back")));
    EXPECT_EQ(readFile(root.filePath("back")), "zip bytes");
    test::await(destination.remove(snapshots[1]));
    test::await(destination.remove(snapshots[1]));
    EXPECT_EQ(test::await(destination.listSnapshots()).size(), 2u);
}

// A fake Google: token endpoint and Drive API on one loopback server.
class DriveFixture : public ::testing::Test {
protected:
    test::TestHttpServer google_;
    std::shared_ptr<HttpClient> http_ = std::make_shared<HttpClient>();
    GoogleEndpoints endpoints() const {
        GoogleEndpoints e;
        e.authorization = google_.url("/o/oauth2/v2/auth");
        e.token = google_.url("/token");
        e.apiRoot = google_.url("/");
        e.uploadRoot = google_.url("/");
        return e;
    }
    int tokens_ = 0;
    GoogleApiDriveClient client_{
        [this]() -> QCoro::Task<QString> { co_return QStringLiteral("access-%1").arg(++tokens_); }, http_,
        endpoints()};
};

TEST_F(DriveFixture, FindsOrCreatesTheFolderWithAnEscapedQuery) {
    google_.enqueue("GET", "/drive/v3/files", Reply::json(200, QJsonObject{{"files", QJsonArray{}}}));
    google_.on("POST", "/drive/v3/files", Reply::json(200, QJsonObject{{"id", "folder-1"}}));
    EXPECT_EQ(test::await(client_.ensureBackupFolder()), "folder-1");
    const auto& find = google_.requests().at(0);
    EXPECT_EQ(
        find.queryValue("q"),
        "name = 'Orvel Backups' and mimeType = 'application/vnd.google-apps.folder' and trashed = false");
    EXPECT_EQ(find.header("authorization"), "Bearer access-1");
    EXPECT_EQ(google_.requests().at(1).json().toObject().value("name").toString(), "Orvel Backups");
    EXPECT_EQ(GoogleApiDriveClient::escapeQueryValue("it's"), "it\\'s");
}

TEST_F(DriveFixture, ReadsEveryPageAndSkipsFilesWithoutNames) {
    google_.on("GET", "/drive/v3/files", [](const test::RecordedRequest& r) {
        const QString page = r.queryValue("pageToken");
        const int from = page.isEmpty() ? 0 : page.toInt();
        QJsonArray files;
        for (int i = from; i < std::min(from + 1000, 1500); ++i)
            files.append(QJsonObject{
                {"id", QString::number(i)}, {"name", snapshotName("ds", i, 1000)}, {"size", "12"}});
        if (from == 0) files.append(QJsonObject{{"id", "nameless"}});
        QJsonObject body{{"files", files}};
        if (from == 0) body.insert("nextPageToken", "1000");
        return Reply::json(200, body);
    });
    GoogleDriveBackupDestination destination(std::shared_ptr<DriveClient>(&client_, [](DriveClient*) {}));
    google_.enqueue("GET", "/drive/v3/files",
                    Reply::json(200, QJsonObject{{"files", QJsonArray{QJsonObject{{"id", "it's"}}}}}));
    const auto snapshots = test::await(destination.listSnapshots());
    EXPECT_EQ(snapshots.size(), 1500u);
    EXPECT_EQ(snapshots.front().revision, 1499);
    const auto listing = google_.requestsTo("GET", "/drive/v3/files");
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(listing[1].queryValue("q"), "'it\\'s' in parents and trashed = false");
    EXPECT_EQ(listing[1].queryValue("pageSize"), "1000");
    EXPECT_EQ(listing[2].queryValue("pageToken"), "1000");
}

// A backup asks the destination for its folder several times (ready, list, upload, prune): the one
// looked up first serves every later call.
TEST_F(DriveFixture, TheFolderLookedUpOnceServesEveryLaterCall) {
    GoogleDriveBackupDestination destination(std::shared_ptr<DriveClient>(&client_, [](DriveClient*) {}));
    google_.on("GET", "/drive/v3/files", Reply::json(200, QJsonObject{{"files", QJsonArray{}}}));
    google_.enqueue("GET", "/drive/v3/files",
                    Reply::json(200, QJsonObject{{"files", QJsonArray{QJsonObject{{"id", "folder-1"}}}}}));
    EXPECT_TRUE(test::await(destination.isReady()));
    test::await(destination.listSnapshots());
    test::await(destination.listSnapshots());
    const auto listing = google_.requestsTo("GET", "/drive/v3/files");
    ASSERT_EQ(listing.size(), 3u) << "one lookup of the folder, then the two listings";
    for (std::size_t i = 1; i < listing.size(); ++i)
        EXPECT_EQ(listing[i].queryValue("q"), "'folder-1' in parents and trashed = false") << i;
}

TEST_F(DriveFixture, UploadsNameParentAndBytesInOneRequestAndDownloadsToAFile) {
    QTemporaryDir dir;
    writeFile(dir.filePath("archive"), "ARCHIVE-BYTES");
    google_.on("POST", "/upload/drive/v3/files", Reply::json(200, QJsonObject{{"id", "f1"}, {"size", "13"}}));
    const DriveFile file =
        test::await(client_.uploadFile("folder-1", "snap.orvelbak", dir.filePath("archive")));
    EXPECT_EQ(file.id, "f1");
    EXPECT_EQ(file.name, "snap.orvelbak");
    EXPECT_EQ(file.size, 13);
    const auto& upload = google_.requests().back();
    EXPECT_EQ(upload.queryValue("uploadType"), "multipart");
    EXPECT_TRUE(upload.header("content-type").startsWith("multipart/related"));
    EXPECT_TRUE(upload.body.contains(R"({"name":"snap.orvelbak","parents":["folder-1"]})"));
    EXPECT_TRUE(upload.body.contains("ARCHIVE-BYTES"));

    google_.on("GET", "/drive/v3/files/f1", Reply::text(200, "DOWNLOADED"));
    test::await(client_.downloadFile("f1", dir.filePath("copy")));
    EXPECT_EQ(readFile(dir.filePath("copy")), "DOWNLOADED");
    EXPECT_EQ(google_.requests().back().queryValue("alt"), "media");

    google_.on("DELETE", "/drive/v3/files/f1", Reply::empty(204));
    test::await(client_.deleteFile("f1"));
    google_.on("DELETE", "/drive/v3/files/gone", Reply::empty(404));
    EXPECT_THROW(test::await(client_.deleteFile("gone")), DriveApiError);
}

using test::ScriptedBrowser;

class DriveAuthFixture : public DriveFixture {
protected:
    std::shared_ptr<InMemoryTokenStore> store_ = std::make_shared<InMemoryTokenStore>();
    std::shared_ptr<ScriptedBrowser> browser_ = std::make_shared<ScriptedBrowser>();
    GoogleDriveBackupAuth auth_{GoogleOAuthConfig{"client-id", "client-secret", endpoints()}, store_,
                                browser_, http_, [] {
                                    auto server = LoopbackOAuthServer::start();
                                    server->setWaitLimit(std::chrono::milliseconds(300));
                                    return server;
                                }};

    QString connectFailure() {
        try {
            test::await(auth_.connect());
        } catch (const DriveBackupAuthException& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(DriveAuthFixture, ConnectsWithPkceAndKeepsOnlyTheRefreshToken) {
    google_.on("POST", "/token",
               Reply::json(200, QJsonObject{{"refresh_token", "refresh-1"}, {"access_token", "a"}}));
    EXPECT_TRUE(test::await(auth_.connect()));
    EXPECT_EQ(store_->entries().value("google_drive_backup_refresh_token"), "refresh-1");
    EXPECT_TRUE(test::await(auth_.isConnected()));

    const QUrlQuery asked(browser_->opened);
    QStringList keys;
    for (const auto& [k, v] : asked.queryItems())
        keys << k;
    EXPECT_EQ(keys, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                 "code_challenge_method", "state", "access_type", "prompt"}));
    EXPECT_TRUE(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded).startsWith("http://127.0.0.1:"));
    EXPECT_EQ(asked.queryItemValue("scope", QUrl::FullyDecoded),
              "https://www.googleapis.com/auth/drive.file");
    const QUrlQuery form = google_.requests().back().form();
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(form.queryItemValue("code"), "the-code");
    EXPECT_EQ(pkceCodeChallenge(form.queryItemValue("code_verifier", QUrl::FullyDecoded)),
              asked.queryItemValue("code_challenge", QUrl::FullyDecoded));
}

TEST_F(DriveAuthFixture, ConnectFailuresStoreNothing) {
    google_.on("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "a"}}));
    EXPECT_EQ(connectFailure(),
              "Google did not return a refresh token. Ensure offline access is requested and the "
              "consent screen grants it.");
    browser_->answer = ScriptedBrowser::Answer::error;
    EXPECT_EQ(connectFailure(), "Google denied the request: access_denied.");
    browser_->answer = ScriptedBrowser::Answer::unavailable;
    EXPECT_EQ(connectFailure(), "Could not open a browser for Google sign-in.");
    browser_->answer = ScriptedBrowser::Answer::none;
    EXPECT_FALSE(test::await(auth_.connect()));
    EXPECT_TRUE(store_->entries().isEmpty());
}

TEST_F(DriveAuthFixture, TokenRefreshFailuresSaySoPlainly) {
    EXPECT_THROW(test::await(auth_.accessToken()), DriveBackupAuthException);
    test::await(store_->write("google_drive_backup_refresh_token", "refresh-1"));
    const auto failure = [this]() -> QString {
        try {
            test::await(auth_.accessToken());
        } catch (const DriveBackupAuthException& e) {
            return e.message();
        }
        return {};
    };
    const std::vector<std::pair<Reply, QString>> cases{
        {Reply::json(400, QJsonObject{{"error", "invalid_grant"}}),
         "Google says the Drive backup connection expired or was revoked. Reconnect Drive to keep backing "
         "up."},
        {Reply::text(500, "<html>oops</html>", "text/html"), "Google token endpoint returned 500."},
        {Reply::json(200, QJsonObject{{"token_type", "Bearer"}}), "Token refresh returned no access token."},
    };
    for (const auto& [reply, message] : cases) {
        google_.enqueue("POST", "/token", reply);
        EXPECT_EQ(failure(), message);
    }
    google_.enqueue("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "fresh"}}));
    EXPECT_EQ(test::await(auth_.accessToken()), "fresh");
    EXPECT_EQ(google_.requests().back().form().queryItemValue("grant_type"), "refresh_token");
}

} // namespace
} // namespace orvel
