#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/oauth/pkce.h"
#include "app/core/state/clock.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace orvel;
using test::Reply;
using test::ScriptedBrowser;

namespace {

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unsigned ID token carrying these claims.
QString idToken(const QJsonObject& claims) {
    return base64Url(R"({"alg":"RS256"})") + "." +
           base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".sig";
}

Reply tokenAnswer(const QString& refresh, const QString& email, const QString& name = {}) {
    QJsonObject claims{{"email", email}};
    if (!name.isEmpty()) claims.insert("name", name);
    return Reply::json(200, QJsonObject{{"refresh_token", refresh}, {"id_token", idToken(claims)}});
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

class CalendarAuthFixture : public ::testing::Test, public test::DatabaseFixture {
protected:
    test::TestHttpServer google_;
    std::shared_ptr<InMemoryTokenStore> store_ = std::make_shared<InMemoryTokenStore>();
    std::shared_ptr<ScriptedBrowser> browser_ = std::make_shared<ScriptedBrowser>();
    std::shared_ptr<CalendarAccountsDao> accounts_{std::shared_ptr<void>(), &db->calendarAccountsDao()};
    GoogleCalendarAuthService auth_{config(), store_, accounts_, browser_, std::make_shared<HttpClient>()};

    GoogleOAuthConfig config() {
        GoogleOAuthConfig c;
        c.clientId = "client-id";
        c.clientSecret = "client-secret";
        c.endpoints.authorization = google_.url("/o/oauth2/v2/auth");
        c.endpoints.token = google_.url("/token");
        return c;
    }

    template <typename T> std::pair<QString, bool> failure(QCoro::Task<T>&& task) {
        try {
            test::await(std::move(task));
        } catch (const CalendarAuthException& e) {
            return {e.message(), e.needsReconnect()};
        }
        return {};
    }
    std::vector<CalendarAccount> accounts() { return test::await(accounts_->getAll()); }
};

TEST_F(CalendarAuthFixture, ConnectSignsInWithPkceAndKeepsTheRefreshTokenUnderTheEmail) {
    google_.enqueue("POST", "/token", tokenAnswer("refresh-1", "a@x.com", "Ann"));
    const std::optional<CalendarAccount> account = test::await(auth_.connect());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->email, "a@x.com");
    EXPECT_EQ(account->displayName, QString("Ann"));
    EXPECT_EQ(account->tokenRef, "google_refresh_token:a@x.com");
    EXPECT_EQ(store_->entries(), (QHash<QString, QString>{{"google_refresh_token:a@x.com", "refresh-1"}}));

    const QUrlQuery asked(browser_->opened);
    EXPECT_EQ(browser_->opened.path(), "/o/oauth2/v2/auth");
    QStringList keys;
    for (const auto& [k, v] : asked.queryItems())
        keys << k;
    EXPECT_EQ(keys, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                 "code_challenge_method", "state", "access_type", "prompt"}));
    EXPECT_EQ(
        asked.queryItemValue("scope", QUrl::FullyDecoded),
        "https://www.googleapis.com/auth/calendar.readonly https://www.googleapis.com/auth/calendar.events "
        "openid email profile");
    EXPECT_EQ(asked.queryItemValue("prompt", QUrl::FullyDecoded), "consent select_account");
    EXPECT_EQ(asked.queryItemValue("access_type"), "offline");
    EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");

    const test::RecordedRequest post = google_.requestsTo("POST", "/token").at(0);
    EXPECT_EQ(post.header("content-type"), "application/x-www-form-urlencoded");
    QStringList fields;
    for (const auto& [k, v] : post.form().queryItems())
        fields << k;
    EXPECT_EQ(fields, (QStringList{"client_id", "client_secret", "code", "code_verifier", "redirect_uri",
                                   "grant_type"}));
    const QUrlQuery form = post.form();
    EXPECT_EQ(form.queryItemValue("code"), "the-code");
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(form.queryItemValue("client_secret"), "client-secret");
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), browser_->redirectUri().toString());
    EXPECT_EQ(pkceCodeChallenge(form.queryItemValue("code_verifier", QUrl::FullyDecoded)),
              asked.queryItemValue("code_challenge", QUrl::FullyDecoded));
    EXPECT_FALSE(accepts(browser_->redirectUri().port()));

    // The same address again: the one account is updated, its token replaced.
    google_.enqueue("POST", "/token", tokenAnswer("refresh-2", "a@x.com", "Ann B"));
    const std::optional<CalendarAccount> again = test::await(auth_.connect());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, account->id);
    EXPECT_EQ(again->displayName, QString("Ann B"));
    ASSERT_EQ(accounts().size(), 1u);
    EXPECT_EQ(store_->entries().value("google_refresh_token:a@x.com"), "refresh-2");
}

TEST_F(CalendarAuthFixture, ASignInThatFailsOrIsLeftStoresNothingAndClosesTheListener) {
    google_.on("POST", "/token", tokenAnswer("refresh-1", "a@x.com"));
    const std::vector<std::pair<ScriptedBrowser::Answer, QString>> failures{
        {ScriptedBrowser::Answer::error, "Google denied the request: access_denied."},
        {ScriptedBrowser::Answer::noCode, "Google did not return an authorization code."},
        {ScriptedBrowser::Answer::unavailable, "Could not open a browser for Google sign-in."},
    };
    for (const auto& [answer, message] : failures) {
        browser_->answer = answer;
        EXPECT_EQ(failure(auth_.connect()).first, message);
        EXPECT_FALSE(accepts(browser_->redirectUri().port())) << message.toStdString();
    }

    // Cancelled by the caller, before and during the wait.
    browser_->answer = ScriptedBrowser::Answer::none;
    auto cancel = std::make_shared<SignInCancel>();
    auto waiting = auth_.connect(cancel);
    ASSERT_TRUE(test::waitUntil([&] { return browser_->openCount == 4; }));
    EXPECT_TRUE(accepts(browser_->redirectUri().port()));
    cancel->cancel();
    EXPECT_EQ(test::await(std::move(waiting)), std::nullopt);
    EXPECT_FALSE(accepts(browser_->redirectUri().port()));
    EXPECT_EQ(test::await(auth_.connect(cancel)), std::nullopt);
    EXPECT_EQ(browser_->openCount, 4);

    // Left in the browser: the wait ends after 300 seconds.
    TestClock testClock(QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc()));
    ScopedClock scoped(testClock);
    auto left = auth_.connect();
    ASSERT_TRUE(test::waitUntil([&] { return browser_->openCount == 5; }));
    testClock.advance(std::chrono::seconds(299));
    EXPECT_TRUE(accepts(browser_->redirectUri().port()));
    testClock.advance(std::chrono::seconds(1));
    EXPECT_EQ(test::await(std::move(left)), std::nullopt);
    EXPECT_FALSE(accepts(browser_->redirectUri().port()));

    EXPECT_EQ(google_.count("POST", "/token"), 0);
    EXPECT_TRUE(accounts().empty());
    EXPECT_TRUE(store_->entries().isEmpty());
}

TEST_F(CalendarAuthFixture, TokenAnswersThatCannotBeUsedSaySoAndStoreNothing) {
    const QString reconnect =
        "Google says this calendar connection expired or was revoked. Reconnect the account "
        "to keep syncing.";
    const QByteArray page = "<html>" + QByteArray(20 * 1024, 'x') + "</html>";
    struct Case {
        Reply reply;
        QString message;
        bool needsReconnect = false;
    };
    const std::vector<Case> exchangeCases{
        {Reply::json(200, QJsonObject{{"id_token", idToken({{"email", "a@x.com"}})}}),
         "Google did not return a refresh token. Ensure offline access is requested and the consent screen "
         "grants it."},
        {Reply::json(200, QJsonObject{{"refresh_token", "r"}}),
         "Google did not return an ID token; cannot identify the account. Ensure the \"openid\" and "
         "\"email\" "
         "scopes are granted."},
        {Reply::json(200, QJsonObject{{"refresh_token", "r"}, {"id_token", "head.body"}}),
         "Malformed ID token from Google."},
        {Reply::json(200, QJsonObject{{"refresh_token", "r"}, {"id_token", "head.!!not-base64!!.sig"}}),
         "Could not decode the ID token."},
        {Reply::json(200,
                     QJsonObject{{"refresh_token", "r"}, {"id_token", "head." + base64Url("[1]") + ".sig"}}),
         "Could not decode the ID token."},
        {Reply::json(200, QJsonObject{{"refresh_token", "r"}, {"id_token", idToken({{"name", "Ann"}})}}),
         "Google ID token did not include an email address."},
        {Reply::json(400, QJsonObject{{"error", "invalid_grant"}}), reconnect, true},
        {Reply::text(500, "boom"), "Google token endpoint returned 500: boom"},
        {Reply::text(502, page, "text/html"),
         "Google token endpoint returned 502: " + QString::fromLatin1(page.left(200)) + QChar(0x2026)},
    };
    for (const Case& c : exchangeCases) {
        google_.enqueue("POST", "/token", c.reply);
        EXPECT_EQ(failure(auth_.connect()), std::make_pair(c.message, c.needsReconnect));
    }
    EXPECT_TRUE(accounts().empty());
    EXPECT_TRUE(store_->entries().isEmpty());

    CalendarAccount account;
    account.email = "a@x.com";
    account.tokenRef = "google_refresh_token:a@x.com";
    EXPECT_EQ(failure(auth_.freshAccessToken(account)),
              std::make_pair(QString("No stored refresh token for this account; reconnect it."), false));
    test::await(store_->write(account.tokenRef, "refresh-1"));
    const std::vector<Case> refreshCases{
        {Reply::json(200, QJsonObject{{"expires_in", 3599}}), "Token refresh returned no access token."},
        {Reply::json(400, QJsonObject{{"error", "invalid_grant"}, {"error_description", "Bad"}}), reconnect,
         true},
        {Reply::text(500, "boom"), "Google token endpoint returned 500: boom"},
    };
    for (const Case& c : refreshCases) {
        google_.enqueue("POST", "/token", c.reply);
        EXPECT_EQ(failure(auth_.freshAccessToken(account)), std::make_pair(c.message, c.needsReconnect));
    }

    google_.clearRequests();
    google_.enqueue("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "access-1"}}));
    EXPECT_EQ(test::await(auth_.freshAccessToken(account)), "access-1");
    const QUrlQuery form = google_.requests().at(0).form();
    EXPECT_EQ(form.queryItemValue("refresh_token"), "refresh-1");
    EXPECT_EQ(form.queryItemValue("grant_type"), "refresh_token");
    EXPECT_EQ(form.queryItemValue("client_id"), "client-id");
}

TEST_F(CalendarAuthFixture, ReauthorizeAsksForTheAccountAndKeepsTheTokenOfAnotherSignIn) {
    google_.enqueue("POST", "/token", tokenAnswer("refresh-1", "a@x.com"));
    const CalendarAccount account = *test::await(auth_.connect());

    google_.enqueue("POST", "/token", tokenAnswer("refresh-b", "b@x.com"));
    EXPECT_EQ(
        failure(auth_.reauthorize(account)).first,
        "Signed in as b@x.com, but this account is a@x.com. Choose a@x.com to grant the new permission.");
    const QUrlQuery asked(browser_->opened);
    EXPECT_EQ(asked.queryItemValue("prompt", QUrl::FullyDecoded), "consent");
    EXPECT_EQ(asked.queryItemValue("login_hint", QUrl::FullyDecoded), "a@x.com");
    EXPECT_EQ(store_->entries(), (QHash<QString, QString>{{"google_refresh_token:a@x.com", "refresh-1"}}));

    google_.enqueue("POST", "/token", tokenAnswer("refresh-2", "a@x.com"));
    EXPECT_TRUE(test::await(auth_.reauthorize(account)));
    EXPECT_EQ(store_->entries(), (QHash<QString, QString>{{"google_refresh_token:a@x.com", "refresh-2"}}));

    browser_->answer = ScriptedBrowser::Answer::none;
    auto cancel = std::make_shared<SignInCancel>();
    cancel->cancel();
    EXPECT_FALSE(test::await(auth_.reauthorize(account, cancel)));
}

TEST_F(CalendarAuthFixture, DisconnectForgetsTheTokenAndTheAccount) {
    google_.enqueue("POST", "/token", tokenAnswer("refresh-1", "a@x.com"));
    const CalendarAccount account = *test::await(auth_.connect());
    test::await(auth_.disconnect(account.id));
    EXPECT_TRUE(accounts().empty());
    EXPECT_TRUE(store_->entries().isEmpty());
    test::await(auth_.disconnect(account.id)); // already gone: nothing to do
}

} // namespace

namespace {

TEST(CalendarProviders, AnAccountConnectedThroughTheAppsServiceListsItsCalendars) {
    test::TestHttpServer google;
    auto browser = std::make_shared<ScriptedBrowser>();
    auto store = std::make_shared<InMemoryTokenStore>();
    GoogleOAuthConfig config;
    config.clientId = "client-id";
    config.endpoints.authorization = google.url("/o/oauth2/v2/auth");
    config.endpoints.token = google.url("/token");
    config.endpoints.apiRoot = google.url("/");
    QTemporaryDir dir;
    ProviderContainer container(
        {appDataDirectoryProvider.overrideWithValue(dir.path()),
         googleOAuthConfigProvider.overrideWithValue(config),
         tokenStoreProvider.overrideWithValue(std::shared_ptr<SecureTokenStore>(store)),
         oauthBrowserProvider.overrideWithValue(std::shared_ptr<OAuthBrowser>(browser))});

    google.enqueue("POST", "/token", tokenAnswer("refresh-1", "a@x.com"));
    const auto account = test::await(container.read(calendarAuthServiceProvider)->connect(nullptr));
    ASSERT_TRUE(account);
    const auto accounts = test::await(container.read(calendarAccountsDaoProvider)->getAll());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].email, "a@x.com");
    EXPECT_EQ(store->entries().value(accounts[0].tokenRef), "refresh-1");

    google.enqueue("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "access-1"}}));
    google.on("GET", "/calendar/v3/users/me/calendarList",
              Reply::json(
                  200, QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "a@x.com"}, {"summary", "Ann"}},
                                                        QJsonObject{{"id", "team"}, {"summary", "Team"}}}}}));
    const QString token =
        test::await(container.read(calendarAuthServiceProvider)->freshAccessToken(accounts[0]));
    const auto calendars = test::await(container.read(googleCalendarApiClientProvider)->listCalendars(token));
    ASSERT_EQ(calendars.size(), 2u);
    EXPECT_EQ(calendars[0].name, "Ann");
    EXPECT_EQ(calendars[1].name, "Team");
    EXPECT_EQ(google.requestsTo("GET", "/calendar/v3/users/me/calendarList").at(0).header("authorization"),
              "Bearer access-1");
}

} // namespace
