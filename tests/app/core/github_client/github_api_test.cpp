#include "app/core/github_client/github_api.h"
#include "app/core/github_client/github_oauth_config.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/oauth_client_setting.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(GitHubApi, PublicHostUsesTheApiHostAndEnterpriseHostsTheirOwnPrefix) {
    QUrlQuery query;
    query.addQueryItem("state", "open");
    EXPECT_EQ(githubApiUri("GitHub.com", "/user").toString(), "https://api.github.com/user");
    EXPECT_EQ(githubApiUri("GHE.Corp.io", "/user").toString(), "https://ghe.corp.io/api/v3/user");
    EXPECT_EQ(githubApiUri("ghe.corp.io", "/repos/a/b/pulls", query).toString(),
              "https://ghe.corp.io/api/v3/repos/a/b/pulls?state=open");
    EXPECT_EQ(githubCreateFineGrainedTokenUrl("GHE.corp.io").toString(),
              "https://ghe.corp.io/settings/personal-access-tokens/new");
    EXPECT_EQ(githubCreateClassicTokenUrl("github.com").toString(),
              "https://github.com/settings/tokens/new?scopes=repo&description=Orvel");
    // OAuth lives on the web host, the public one included.
    EXPECT_EQ(GitHubOAuthConfig::deviceCodeEndpoint("GitHub.com").toString(),
              "https://github.com/login/device/code");
    EXPECT_EQ(GitHubOAuthConfig::accessTokenEndpoint("ghe.corp.io").toString(),
              "https://ghe.corp.io/login/oauth/access_token");
}

TEST(GitHubOAuthConfig, KeepsOnlyWellFormedEntriesAndTheLastOfAHost) {
    const auto ids = GitHubOAuthConfig::parseHostClientIds(
        " ,;GHE.One.io = abc ;; =nohost, justhost  two.io=  ,three.io=x;ghe.one.io=def\nfour.io=y=z");
    EXPECT_EQ(ids, (QHash<QString, QString>{{"ghe.one.io", "def"}, {"three.io", "x"}, {"four.io", "y=z"}}));
}

TEST(GitHubOAuthConfig, EnterpriseEntriesOverrideThePublicClientAndBlankMeansNone) {
    const auto config = GitHubOAuthConfig::fromEnvironment("  pub-id ", "github.com=ent-pub,ghe.io=ghe-id");
    EXPECT_EQ(config.clientIdFor("GITHUB.COM"), "ent-pub");
    EXPECT_EQ(config.clientIdFor("ghe.io"), "ghe-id");
    EXPECT_FALSE(config.supportsHost("other.io"));
    EXPECT_EQ(GitHubOAuthConfig::fromEnvironment("  pub-id ", "").clientIdFor("github.com"), "pub-id");
    EXPECT_FALSE(GitHubOAuthConfig::fromEnvironment("   ", "").supportsHost("github.com"));
    EXPECT_EQ(config.scopes, "repo read:user");
}

TEST(OAuthClientSettings, TheEnvironmentReplacesTheBuildSettingForOneRun) {
    const struct {
        const char* name;
        std::optional<QByteArray> variable;
        const char* builtIn;
        const char* expected;
    } cases[] = {
        {"no variable: the build setting", std::nullopt, " built-in ", "built-in"},
        {"a blank variable changes nothing", QByteArray("  "), "built-in", "built-in"},
        {"a variable wins", QByteArray(" from-env "), "built-in", "from-env"},
        {"a variable alone", QByteArray("from-env"), "", "from-env"},
        {"neither: none", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        for (const char* variable : {"ORVEL_GOOGLE_CLIENT_ID", "ORVEL_GITHUB_CLIENT_ID"}) {
            if (c.variable)
                qputenv(variable, *c.variable);
            else
                qunsetenv(variable);
        }
        const GoogleOAuthConfig google = GoogleOAuthConfig::fromSettings(c.builtIn, "secret");
        EXPECT_EQ(google.clientId, c.expected) << c.name;
        EXPECT_EQ(google.isConfigured(), *c.expected != '\0') << c.name;
        EXPECT_EQ(google.clientSecret, "secret") << c.name;
        EXPECT_EQ(oauthClientSetting("ORVEL_GITHUB_CLIENT_ID", c.builtIn), c.expected) << c.name;
    }
    qunsetenv("ORVEL_GOOGLE_CLIENT_ID");
    qunsetenv("ORVEL_GITHUB_CLIENT_ID");
}
