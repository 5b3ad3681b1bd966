#include "app/core/jira/jira_ticket_ref.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(JiraTicketRef, ParsesBareKeysAndJiraLinks) {
    struct Case {
        const char* text;
        std::optional<const char*> key;
        std::optional<const char*> host;
    };
    const Case cases[] = {
        {"abc-12", "ABC-12", std::nullopt},
        {"  ORV_2-7 ", "ORV_2-7", std::nullopt},
        {"ABC12", std::nullopt, std::nullopt},
        {"1AB-2", std::nullopt, std::nullopt},
        {"A-1", std::nullopt, std::nullopt}, // one letter is not a project key
        {"ABC-12 and more", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"https://team.atlassian.net/browse/ABC-12", "ABC-12", "team.atlassian.net"},
        {"https://team.atlassian.net/browse/abc-12?focusedCommentId=3", "ABC-12", "team.atlassian.net"},
        // The board's selected ticket wins over a key in the path.
        {"https://team.atlassian.net/jira/software/projects/XYZ-9/boards/1?selectedIssue=ABC-7", "ABC-7",
         "team.atlassian.net"},
        // A selectedIssue that is not a key falls back to the path, last segment first.
        {"https://team.atlassian.net/browse/ABC-3/DEF-4?selectedIssue=nope", "DEF-4", "team.atlassian.net"},
        {"https://team.atlassian.net/jira/your-work", std::nullopt, std::nullopt},
        // A link is never read as a bare key.
        {"https://abc-12.example", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ref = JiraTicketRef::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(ref.has_value(), c.key.has_value()) << c.text;
        if (!ref) continue;
        EXPECT_EQ(ref->key, QString::fromUtf8(*c.key)) << c.text;
        EXPECT_EQ(ref->linkHost, c.host ? std::optional(QString::fromUtf8(*c.host)) : std::nullopt) << c.text;
    }
}

TEST(JiraTicketRef, TellsALinkOnAnotherSiteApart) {
    const auto link = *JiraTicketRef::parse("https://Team.Atlassian.net/browse/ABC-1");
    EXPECT_FALSE(link.isOnSiteOtherThan("https://team.atlassian.net"));
    EXPECT_TRUE(link.isOnSiteOtherThan("https://other.atlassian.net/"));
    EXPECT_FALSE(link.isOnSiteOtherThan("not a url"));
    EXPECT_FALSE(JiraTicketRef::parse("ABC-1")->isOnSiteOtherThan("https://other.atlassian.net"));

    // The same ticket whatever it was pasted as.
    EXPECT_EQ(link, *JiraTicketRef::parse("abc-1"));
    EXPECT_EQ(link.toString(), "JiraTicketRef(ABC-1)");
}
