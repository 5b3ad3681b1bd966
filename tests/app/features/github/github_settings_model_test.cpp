#include "app/features/github/github_settings_model.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(GitHubSettingsModel, SubtitleNamesTheLoginAndHowItSignedIn) {
    GithubConnection connection;
    connection.host = "github.com";
    connection.login = "octo";
    connection.authMethod = GithubAuthMethod::device;
    EXPECT_EQ(githubConnectionSubtitle(connection), "octo · OAuth");
    connection.authMethod = GithubAuthMethod::pat;
    EXPECT_EQ(githubConnectionSubtitle(connection), "octo · Token");
    connection.login = std::nullopt;
    EXPECT_EQ(githubConnectionSubtitle(connection), "Token");
}
