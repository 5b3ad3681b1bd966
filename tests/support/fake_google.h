#pragma once

// Google as the running app meets it, for in-app tests: a recording server standing in for the token
// endpoint and the Calendar API, a scripted browser that finishes the consent at once, and an in-memory
// keychain. Its overrides put all three into the app's provider container, so the app's own auth service,
// API client and sync talk to it.
//
//   FakeGoogle google;
//   google.signInAs("a@x.com", "Ann");
//   google.setCalendars({{"a@x.com", "Ann"}, {"team", "Team"}});
//   google.setEvents("team", {FakeGoogle::event("retro", "Team retro", start, end)});
//   auto container = await(appMain(host, google.overrides()));
//   ... click "Connect Google account" in Settings → Calendars ...

#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/oauth_browser.h"
#include "app/core/state/provider.h"
#include "app/core/storage/secure_token_store.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/test_http_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <utility>
#include <vector>

namespace orvel::test {

class FakeGoogle {
public:
    TestHttpServer server;
    std::shared_ptr<ScriptedBrowser> browser = std::make_shared<ScriptedBrowser>();
    std::shared_ptr<InMemoryTokenStore> keychain = std::make_shared<InMemoryTokenStore>();

    FakeGoogle() {
        // Every refresh token buys an access token named after it.
        server.on("POST", "/token", [](const RecordedRequest& request) {
            const QUrlQuery form = request.form();
            if (form.queryItemValue(QStringLiteral("grant_type")) != QStringLiteral("refresh_token"))
                return Reply::json(400, QJsonObject{{"error", "invalid_request"}});
            return Reply::json(200, QJsonObject{{"access_token", QStringLiteral("access-") +
                                                                     form.queryItemValue("refresh_token")}});
        });
        setCalendars({});
    }

    GoogleOAuthConfig config() const {
        GoogleOAuthConfig config;
        config.clientId = QStringLiteral("client-id");
        config.clientSecret = QStringLiteral("client-secret");
        config.endpoints.authorization = server.url(QStringLiteral("/o/oauth2/v2/auth"));
        config.endpoints.token = server.url(QStringLiteral("/token"));
        config.endpoints.apiRoot = server.url(QStringLiteral("/"));
        return config;
    }

    std::vector<Override> overrides() const {
        std::vector<Override> list;
        list.push_back(googleOAuthConfigProvider.overrideWithValue(config()));
        list.push_back(tokenStoreProvider.overrideWithValue(std::shared_ptr<SecureTokenStore>(keychain)));
        list.push_back(oauthBrowserProvider.overrideWithValue(std::shared_ptr<OAuthBrowser>(browser)));
        return list;
    }

    // The next consent ends signed in as this account: the code exchange answers its refresh token and an
    // unsigned ID token with its address and name.
    void signInAs(const QString& email, const QString& name, const QString& refreshToken = {}) {
        const QJsonObject claims{{"email", email}, {"name", name}};
        const QString idToken = base64Url(R"({"alg":"RS256"})") + u'.' +
                                base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) +
                                QStringLiteral(".sig");
        const QString refresh = refreshToken.isEmpty() ? QStringLiteral("refresh-") + email : refreshToken;
        server.enqueue("POST", "/token",
                       Reply::json(200, QJsonObject{{"refresh_token", refresh}, {"id_token", idToken}}));
    }

    // The calendar list every account sees: (id, name) pairs.
    void setCalendars(const std::vector<std::pair<QString, QString>>& calendars) {
        QJsonArray items;
        for (const auto& [id, name] : calendars)
            items.append(QJsonObject{{"id", id}, {"summary", name}});
        server.on("GET", "/calendar/v3/users/me/calendarList",
                  Reply::json(200, QJsonObject{{"items", items}}));
    }

    // The calendar's events, answered to every listing (full or incremental) with a sync token.
    void setEvents(const QString& calendarId, const QJsonArray& events) {
        server.on("GET", QStringLiteral("/calendar/v3/calendars/%1/events").arg(calendarId),
                  Reply::json(200, QJsonObject{{"items", events}, {"nextSyncToken", "sync-" + calendarId}}));
    }

    // A timed single event as the Calendar API lists it.
    static QJsonObject event(const QString& id, const QString& title, const QDateTime& start,
                             const QDateTime& end) {
        return QJsonObject{
            {"id", id},
            {"etag", QStringLiteral("\"etag-") + id + u'"'},
            {"iCalUID", id + QStringLiteral("@google.com")},
            {"status", "confirmed"},
            {"summary", title},
            {"start", QJsonObject{{"dateTime", start.toUTC().toString(Qt::ISODate)}}},
            {"end", QJsonObject{{"dateTime", end.toUTC().toString(Qt::ISODate)}}},
        };
    }

private:
    static QString base64Url(const QByteArray& bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }
};

} // namespace orvel::test
