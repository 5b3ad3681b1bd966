#include "app/core/github/github_repository_link.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(GithubRepositoryLinkParser, ReadsEveryAddressFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<const char*> key; // host/owner/repo
    };
    const Case cases[] = {
        {"git@github.example.com:Team/Service.git", "github.example.com/team/service"},
        {"git@github.com:owner/repo", "github.com/owner/repo"},
        {"owner/repo", "github.com/owner/repo"},
        {"  Owner/Repo.git  ", "github.com/owner/repo"},
        {"ghe.corp.io/team/app", "ghe.corp.io/team/app"},
        {"https://GitHub.com/Octo/Hello-World/pull/12/files", "github.com/octo/hello-world"},
        {"http://ghe.corp.io/team/app.git", "ghe.corp.io/team/app"},
        {"github.com/owner/repo", "github.com/owner/repo"},
        // Three parts need a host first; two parts must not start with one.
        {"team/app/extra", std::nullopt},
        {"ghe.corp.io/app", std::nullopt},
        {"own er/repo", std::nullopt},
        {"https://github.com/owner", std::nullopt},
        {"ftp://github.com/owner/repo", std::nullopt},
        {"owner/re$po", std::nullopt},
        {"git@bad_host:owner/repo", std::nullopt},
        {"repo", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto link = GithubRepositoryLinkParser::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(link.has_value(), c.key.has_value()) << c.text;
        if (!link) continue;
        EXPECT_EQ(link->key(), QString::fromUtf8(*c.key)) << c.text;
    }
}

TEST(GithubRepositoryLinkParser, BuildsTheWebAddressAndLabelPerHost) {
    const auto enterprise = *GithubRepositoryLinkParser::parse("git@GHE.Corp.io:Team/App.git");
    EXPECT_EQ(enterprise,
              (GithubRepositoryLinkInput{"ghe.corp.io", "team", "app", "https://ghe.corp.io/team/app"}));
    EXPECT_EQ(enterprise.label(), "ghe.corp.io/team/app");
    const auto publicRepo = *GithubRepositoryLinkParser::parse("Octo/Cat");
    EXPECT_EQ(publicRepo.url, "https://github.com/octo/cat");
    EXPECT_EQ(publicRepo.label(), "octo/cat");
    EXPECT_EQ(publicRepo.slug(), "octo/cat");
}
