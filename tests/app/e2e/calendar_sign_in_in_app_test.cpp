// A Google calendar account connected in the running app: the sign-in goes through the app's own auth
// service, with a scripted browser and a recording server standing in for Google. The account reaches the
// sidebar's footer, its refresh token the keychain, and the app's client lists its calendars.
#include "app/core/calendar/calendar_accounts_providers.h"
#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/oauth_browser.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Google's answer to the code exchange: a refresh token and an unsigned ID token for the address.
Reply signedIn(const QString& refresh, const QString& email, const QString& name) {
    const QJsonObject claims{{"email", email}, {"name", name}};
    const QString idToken = base64Url(R"({"alg":"RS256"})") + "." +
                            base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".sig";
    return Reply::json(200, QJsonObject{{"refresh_token", refresh}, {"id_token", idToken}});
}

TEST(CalendarSignInInApp, AConnectedAccountShowsInTheAppAndItsCalendarsAreListed) {
    TestHttpServer google;
    auto browser = std::make_shared<ScriptedBrowser>();
    auto keychain = std::make_shared<InMemoryTokenStore>();
    GoogleOAuthConfig config;
    config.clientId = "client-id";
    config.clientSecret = "client-secret";
    config.endpoints.authorization = google.url("/o/oauth2/v2/auth");
    config.endpoints.token = google.url("/token");
    config.endpoints.apiRoot = google.url("/");

    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    std::vector<Override> overrides{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        googleOAuthConfigProvider.overrideWithValue(config),
        tokenStoreProvider.overrideWithValue(std::shared_ptr<SecureTokenStore>(keychain)),
        oauthBrowserProvider.overrideWithValue(std::shared_ptr<OAuthBrowser>(browser))};
    for (auto& o : shellOverrides())
        overrides.push_back(std::move(o));
    ProviderContainer container(std::move(overrides));
    QQmlEngine engine;
    QString error;
    auto window = showAppWindow(engine, container, QSize(1280, 800), &error);
    ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
    const auto footer = [&](const char* name) {
        QQuickItem* item = findVisibleItem(window.get(), QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return footer("sidebar-profile-name") == "Orvel"; }));

    google.enqueue("POST", "/token", signedIn("refresh-1", "a@x.com", "Ann"));
    const std::optional<CalendarAccount> connected =
        await(container.read(calendarAuthServiceProvider)->connect(nullptr));
    ASSERT_TRUE(connected);
    EXPECT_EQ(browser->openCount, 1);

    EXPECT_TRUE(waitUntil([&] { return footer("sidebar-profile-name") == "Ann"; }))
        << footer("sidebar-profile-name").toStdString();
    EXPECT_EQ(footer("sidebar-profile-subtitle"), "a@x.com");
    const std::vector<CalendarAccount>* accounts = container.read(calendarAccountsProvider).valueOrNull();
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 1u);
    const CalendarAccount account = accounts->front();
    EXPECT_EQ(account.email, "a@x.com");
    EXPECT_EQ(account.tokenRef, "google_refresh_token:a@x.com");
    EXPECT_EQ(keychain->entries().value(account.tokenRef), "refresh-1");

    google.enqueue("POST", "/token", Reply::json(200, QJsonObject{{"access_token", "access-1"}}));
    google.on("GET", "/calendar/v3/users/me/calendarList",
              Reply::json(
                  200, QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "a@x.com"}, {"summary", "Ann"}},
                                                        QJsonObject{{"id", "team"}, {"summary", "Team"}}}}}));
    const QString token = await(container.read(calendarAuthServiceProvider)->freshAccessToken(account));
    const auto calendars = await(container.read(googleCalendarApiClientProvider)->listCalendars(token));
    ASSERT_EQ(calendars.size(), 2u);
    EXPECT_EQ(calendars[0].name, "Ann");
    EXPECT_EQ(calendars[1].name, "Team");
    EXPECT_EQ(google.requestsTo("POST", "/token").at(1).form().queryItemValue("refresh_token"), "refresh-1");
    EXPECT_EQ(google.requestsTo("GET", "/calendar/v3/users/me/calendarList").at(0).header("authorization"),
              "Bearer access-1");

    closeAppWindow(window);
    drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

} // namespace
