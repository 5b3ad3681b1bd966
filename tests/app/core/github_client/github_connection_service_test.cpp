// Signing in to GitHub hosts: token verification on the public and an enterprise host, saving and
// clearing connections, and the device flow's polling on the test clock.
#include "tests/app/core/github_client/github_test_fixture.h"

using namespace orvel;
using namespace orvel::test;

namespace {

QJsonObject deviceCodeJson(int expiresIn = 900, int interval = 5) {
    return {{"device_code", "dev-123"},
            {"user_code", "WDJB-MJHT"},
            {"verification_uri", "https://127.0.0.1/login/device"},
            {"expires_in", expiresIn},
            {"interval", interval}};
}

GitHubDeviceCode deviceCode(int expiresIn = 900, int interval = 5) {
    return {"dev-123", "WDJB-MJHT", QUrl("https://127.0.0.1/login/device"), std::chrono::seconds(expiresIn),
            std::chrono::seconds(interval)};
}

QJsonObject pollError(const QString& error) {
    return {{"error", error}};
}

} // namespace

class GitHubConnectionServiceTest : public GitHubFixture {};

TEST_F(GitHubConnectionServiceTest, VerifiesTokensOnThePublicAndEnterpriseApi) {
    github.on("GET", "/user", Reply::json(200, QJsonObject{{"login", "  octo  "}}));
    github.on("GET", "/api/v3/user", Reply::json(200, QJsonObject{{"login", "ent-octo"}}));

    EXPECT_EQ(await(connection()->verify(publicHost, " " + githubToken + " ")),
              GitHubVerificationResult(GitHubVerificationSuccess{"octo"}));
    EXPECT_EQ(await(connection()->verify(enterpriseHost.toUpper(), githubToken)),
              GitHubVerificationResult(GitHubVerificationSuccess{"ent-octo"}));
    ASSERT_EQ(github.requests().size(), 2u);
    for (const RecordedRequest& request : github.requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + githubToken.toUtf8());
        EXPECT_EQ(request.header("accept"), "application/vnd.github+json");
        EXPECT_EQ(request.header("user-agent"), "Orvel");
    }
}

TEST_F(GitHubConnectionServiceTest, VerificationFailuresCarryTheirSentence) {
    struct Case {
        Reply reply;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back(
        {Reply::json(200, QJsonObject{{"login", "   "}}), "GitHub returned an unexpected response."});
    cases.push_back({Reply::json(200, QJsonArray{}), "GitHub returned an unexpected response."});
    cases.push_back({Reply::text(200, "<html>"), "GitHub returned an unexpected response."});
    cases.push_back({Reply::empty(403), "GitHub rejected that token. Check the token and scopes."});
    cases.push_back({Reply::empty(401), "GitHub rejected that token. Check the token and scopes."});
    cases.push_back({Reply::empty(502), "GitHub returned 502. Try again later."});
    cases.push_back({Reply::cutOffResponse(), "Couldn't reach GitHub. Check your network and try again."});
    for (Case& c : cases) {
        github.enqueue("GET", "/user", std::move(c.reply));
        const auto result = await(connection()->verify(publicHost, githubToken));
        EXPECT_EQ(result, GitHubVerificationResult(GitHubVerificationFailure{c.message})) << c.message;
    }

    // A blank token is refused before anything is sent.
    github.clearRequests();
    EXPECT_EQ(await(connection()->verify(publicHost, "  ")),
              GitHubVerificationResult(GitHubVerificationFailure{"Enter a GitHub token."}));
    EXPECT_TRUE(github.requests().empty());
}

TEST_F(GitHubConnectionServiceTest, HostsAreStoredLookedUpAndKeyedInLowerCase) {
    await(connection()->saveConnection("GHE.Corp.IO", QStringLiteral("octo"), GithubAuthMethod::pat,
                                       "  tok-1 "));

    EXPECT_EQ(tokens->entries(), (QHash<QString, QString>{{"github_api_token_ghe.corp.io", "tok-1"}}));
    const auto row = await(connectionsDao().getConnection("ghe.corp.io"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->login, "octo");
    EXPECT_EQ(row->authMethod, GithubAuthMethod::pat);
    EXPECT_EQ(row->tokenRef, "github_api_token_ghe.corp.io");
    EXPECT_TRUE(await(connection()->hasConnection("Ghe.Corp.Io")));
    EXPECT_EQ(await(connection()->loadToken("GHE.CORP.IO")), "tok-1");

    await(connection()->clear("GHE.corp.io"));
    EXPECT_TRUE(tokens->entries().isEmpty());
    EXPECT_FALSE(await(connection()->hasConnection("ghe.corp.io")));
    EXPECT_EQ(await(connection()->loadToken("ghe.corp.io")), std::nullopt);

    EXPECT_EQ(failure(connection()->saveConnection("ghe.corp.io", std::nullopt, GithubAuthMethod::pat, "  ")),
              "Enter a GitHub token.");
    EXPECT_FALSE(await(connection()->hasConnection("ghe.corp.io")));
}

TEST_F(GitHubConnectionServiceTest, RequestsADeviceCodeWithTheHostsClient) {
    github.on("POST", "/login/device/code", Reply::json(200, deviceCodeJson()));

    EXPECT_EQ(await(connection()->requestDeviceCode("127.0.0.1")), deviceCode());
    const RecordedRequest& request = github.requests().at(0);
    EXPECT_EQ(request.form().queryItemValue("client_id"), "ent-client");
    EXPECT_EQ(request.form().queryItemValue("scope", QUrl::FullyDecoded), "repo read:user");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(request.hasHeader("authorization"));

    EXPECT_EQ(failure(connection()->requestDeviceCode(publicHost)),
              "GitHub OAuth is not configured for this host.");
    EXPECT_FALSE(connection()->isDeviceFlowSupported(publicHost));
    EXPECT_TRUE(connection()->isDeviceFlowSupported("127.0.0.1"));

    QJsonObject missingInterval = deviceCodeJson();
    missingInterval.remove("interval");
    github.enqueue("POST", "/login/device/code", Reply::json(200, missingInterval));
    EXPECT_EQ(failure(connection()->requestDeviceCode(enterpriseHost)),
              "GitHub returned an unexpected response.");
    github.enqueue("POST", "/login/device/code", Reply::text(200, "device_code=x"));
    EXPECT_EQ(failure(connection()->requestDeviceCode(enterpriseHost)),
              "GitHub returned an unexpected response.");
    github.enqueue("POST", "/login/device/code", Reply::empty(422));
    EXPECT_EQ(failure(connection()->requestDeviceCode(enterpriseHost)),
              "GitHub returned 422. Try again later.");
}

TEST_F(GitHubConnectionServiceTest, EachPollAnswerBecomesItsResult) {
    struct Case {
        Reply reply;
        GitHubDevicePollResult expected;
    };
    std::vector<Case> cases;
    cases.push_back(
        {Reply::json(200, QJsonObject{{"access_token", " gho_abc "}}), GitHubDevicePollSuccess{"gho_abc"}});
    cases.push_back({Reply::json(200, pollError("authorization_pending")),
                     GitHubDevicePollPending{std::chrono::seconds(7)}});
    cases.push_back(
        {Reply::json(200, pollError("slow_down")), GitHubDevicePollPending{std::chrono::seconds(12)}});
    cases.push_back({Reply::json(200, pollError("expired_token")),
                     GitHubDevicePollFailure{"The GitHub code expired. Start sign-in again."}});
    cases.push_back({Reply::json(200, pollError("access_denied")),
                     GitHubDevicePollFailure{"GitHub sign-in was cancelled."}});
    cases.push_back({Reply::json(200, pollError("device_flow_disabled")),
                     GitHubDevicePollFailure{"Device flow is not enabled for this GitHub OAuth app."}});
    cases.push_back({Reply::json(200, pollError("incorrect_client_credentials")),
                     GitHubDevicePollFailure{"GitHub could not complete sign-in."}});
    cases.push_back({Reply::json(200, QJsonObject{{"access_token", "  "}}),
                     GitHubDevicePollFailure{"GitHub could not complete sign-in."}});
    cases.push_back(
        {Reply::json(200, QJsonArray{}), GitHubDevicePollFailure{"GitHub returned an unexpected response."}});
    cases.push_back({Reply::empty(500), GitHubDevicePollFailure{"GitHub returned 500. Try again later."}});
    for (Case& c : cases) {
        github.enqueue("POST", "/login/oauth/access_token", std::move(c.reply));
        EXPECT_EQ(await(connection()->pollDeviceAuthorization(enterpriseHost, deviceCode(900, 7))),
                  c.expected);
    }
    const RecordedRequest& first = github.requests().at(0);
    EXPECT_EQ(first.form().queryItemValue("client_id"), "ent-client");
    EXPECT_EQ(first.form().queryItemValue("device_code"), "dev-123");
    EXPECT_EQ(first.form().queryItemValue("grant_type", QUrl::FullyDecoded),
              "urn:ietf:params:oauth:grant-type:device_code");
}

TEST_F(GitHubConnectionServiceTest, SlowDownLengthensEveryLaterWaitAndSuccessSavesTheVerifiedToken) {
    std::vector<QDateTime> polledAt;
    int polls = 0;
    github.on("POST", "/login/oauth/access_token", [&](const RecordedRequest&) {
        polledAt.push_back(clockNow());
        ++polls;
        if (polls <= 2) return Reply::json(200, pollError("slow_down"));
        if (polls == 3) return Reply::json(200, pollError("authorization_pending"));
        return Reply::json(200, QJsonObject{{"access_token", "gho_device"}});
    });
    github.on("GET", "/api/v3/user", Reply::json(200, QJsonObject{{"login", "octo"}}));
    const QDateTime start = clockNow();

    const auto success =
        drive(connection()->completeDeviceAuthorization(enterpriseHost, deviceCode(900, 5), {}));

    EXPECT_EQ(success.login, "octo");
    ASSERT_EQ(polledAt.size(), 4u);
    EXPECT_EQ(start.secsTo(polledAt[0]), 5);
    EXPECT_EQ(polledAt[0].secsTo(polledAt[1]), 10);
    EXPECT_EQ(polledAt[1].secsTo(polledAt[2]), 15);
    EXPECT_EQ(polledAt[2].secsTo(polledAt[3]), 15);
    EXPECT_EQ(github.requestsTo("GET", "/api/v3/user").at(0).header("authorization"), "Bearer gho_device");
    EXPECT_EQ(tokens->entries().value("github_api_token_127.0.0.1"), "gho_device");
    EXPECT_EQ(await(connectionsDao().getConnection(enterpriseHost))->authMethod, GithubAuthMethod::device);
}

TEST_F(GitHubConnectionServiceTest, ACodeThatRunsOutEndsEvenWhileGitHubStillSaysPending) {
    github.on("POST", "/login/oauth/access_token", Reply::json(200, pollError("authorization_pending")));

    QString message;
    try {
        drive(connection()->completeDeviceAuthorization(enterpriseHost, deviceCode(30, 5), {}));
    } catch (const GitHubConnectionException& e) {
        message = e.message();
    }
    EXPECT_EQ(message, "The GitHub code expired. Start sign-in again.");
    EXPECT_EQ(github.count("POST", "/login/oauth/access_token"), 6);
    EXPECT_TRUE(tokens->entries().isEmpty());
}

TEST_F(GitHubConnectionServiceTest, FailuresEndTheFlowWithoutSavingAndCancellingStopsPolling) {
    // A refused sign-in and a token the API then rejects both end the flow with their sentence.
    github.enqueue("POST", "/login/oauth/access_token", Reply::json(200, pollError("access_denied")));
    github.enqueue("POST", "/login/oauth/access_token",
                   Reply::json(200, QJsonObject{{"access_token", "gho_x"}}));
    github.on("GET", "/api/v3/user", Reply::empty(401));
    for (const char* expected :
         {"GitHub sign-in was cancelled.", "GitHub rejected that token. Check the token and scopes."}) {
        QString message;
        try {
            drive(connection()->completeDeviceAuthorization(enterpriseHost, deviceCode(), {}));
        } catch (const GitHubConnectionException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, expected);
    }
    EXPECT_TRUE(tokens->entries().isEmpty());

    // Cancelled after two polls: the next wait ends at once and nothing more is asked.
    github.on("POST", "/login/oauth/access_token", Reply::json(200, pollError("authorization_pending")));
    github.clearRequests();
    GitHubCancelSignal cancel;
    QString message;
    try {
        drive(connection()->completeDeviceAuthorization(enterpriseHost, deviceCode(), cancel), [&] {
            if (github.requests().size() == 2 && !cancel.isCancelled()) cancel.cancel();
        });
    } catch (const GitHubConnectionException& e) {
        message = e.message();
    }
    EXPECT_EQ(message, "GitHub sign-in was cancelled.");
    EXPECT_EQ(github.requests().size(), 2u);
}
