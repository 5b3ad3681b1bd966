#include "app/core/jira/jira_connection_fields.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {
const QString fullUrl = QStringLiteral("Enter a full URL, e.g. https://your-team.atlassian.net.");
const QString useHttps = QStringLiteral(
    "Use the site's https:// address: over http your email and API token would travel unencrypted.");
} // namespace

TEST(JiraConnectionFields, NormalisesTheSiteUrl) {
    EXPECT_EQ(JiraConnectionFields::normalizeBaseUrl("  https://team.atlassian.net// "),
              "https://team.atlassian.net");
    EXPECT_EQ(JiraConnectionFields::normalizeBaseUrl("https://team.atlassian.net"),
              "https://team.atlassian.net");
}

TEST(JiraConnectionFields, SiteUrlMustBeAFullHttpsAddress) {
    struct Case {
        const char* text;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"", QStringLiteral("Enter your Jira site URL.")},
        {"   ", QStringLiteral("Enter your Jira site URL.")},
        {"team.atlassian.net", fullUrl},
        {"ftp://team.atlassian.net", fullUrl},
        {"https://", fullUrl},
        {"https://team.atlassian.net", std::nullopt},
        {" HTTPS://team.atlassian.net/ ", std::nullopt},
        // Basic authorization over plain http is readable by anyone on the way.
        {"http://team.atlassian.net", useHttps},
        {"http://localhost:8080", std::nullopt},
        {"http://127.0.0.1:4567", std::nullopt},
        {"http://[::1]:4567", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JiraConnectionFields::validateBaseUrl(QString::fromUtf8(c.text)), c.message) << c.text;
}

TEST(JiraConnectionFields, EmailNeedsOneAtSignBetweenTextAndNoSpace) {
    struct Case {
        const char* text;
        std::optional<QString> message;
    };
    const QString invalid = QStringLiteral("Enter a valid email address.");
    const Case cases[] = {
        {"", QStringLiteral("Enter the account email.")},
        {"a@b", std::nullopt},
        {" ada@example.com ", std::nullopt},
        {"@b", invalid},
        {"a@", invalid},
        {"a b@c", invalid},
        {"a@b@c", invalid},
        {"ada.example.com", invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JiraConnectionFields::validateEmail(QString::fromUtf8(c.text)), c.message) << c.text;
    EXPECT_EQ(JiraConnectionFields::validateApiToken("  "), QStringLiteral("Enter your Jira API token."));
    EXPECT_EQ(JiraConnectionFields::validateApiToken("t0ken"), std::nullopt);
}
