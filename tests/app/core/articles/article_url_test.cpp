#include "app/core/articles/article_url.h"
#include "tests/support/database_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(ArticleUrl, NormalisesLinksToOneIdentity) {
    struct Case {
        const char* name;
        const char* input;
        std::optional<const char*> expected;
    };
    const Case cases[] = {
        {"default port, www, tracking keys, trailing slash and fragment go; keys sorted",
         "HTTPS://WWW.Example.COM:443/a/b/?utm_source=x&b=2&a=1&fbclid=y#top",
         "https://example.com/a/b?a=1&b=2"},
        {"another port stays", "http://example.com:8080/", "http://example.com:8080"},
        {"no path", "https://example.com", "https://example.com"},
        {"root path", "https://example.com/", "https://example.com"},
        {"many trailing slashes", "https://example.com///", "https://example.com"},
        {"a repeated key keeps its values, sorted", "https://example.com/p?t=2&t=1",
         "https://example.com/p?t=1&t=2"},
        {"a key without a value", "https://example.com/p?flag", "https://example.com/p?flag="},
        {"the utm prefix is case-sensitive", "https://example.com/?UTM_source=x",
         "https://example.com?UTM_source=x"},
        {"gclid and fbclid only in lower case", "https://example.com/?GCLID=1&gclid=2&Fbclid=3",
         "https://example.com?Fbclid=3&GCLID=1"},
        {"dot segments and user info go", "https://ada:pw@example.com/a/./b/../c", "https://example.com/a/c"},
        {"form encoding of the query", "https://example.com/s?q=caf%C3%A9+au+lait&x=a%2Fb",
         "https://example.com/s?q=caf%C3%A9+au+lait&x=a%2Fb"},
        {"leading and trailing blanks", "  https://example.com/x  ", "https://example.com/x"},
        {"ftp", "ftp://example.com/file", std::nullopt},
        {"a mail link", "mailto:ada@example.com", std::nullopt},
        {"a scheme without a host", "https://", std::nullopt},
        {"a bare host", "example.com", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = normalizeArticleUrl(QString::fromUtf8(c.input));
        if (c.expected)
            EXPECT_EQ(got.value_or("<none>"), QString::fromUtf8(*c.expected)) << c.name;
        else
            EXPECT_FALSE(got) << c.name << ": " << got->toStdString();
    }
}

TEST(ArticleUrl, DomainAndFirstLinkInText) {
    EXPECT_EQ(articleDomain("https://www.News.example.org/x"), "news.example.org");
    EXPECT_EQ(articleDomain("  http://www.www.example.org "), "www.example.org");
    EXPECT_EQ(articleDomain("http://exa mple.com:99999999"), "");
    EXPECT_EQ(articleDomain("not a link"), "");

    EXPECT_EQ(firstHttpUrlIn(QString("see (HTTP://a.example/x).")).value_or("<none>"),
              "HTTP://a.example/x).");
    EXPECT_EQ(firstHttpUrlIn(QString("first http:// then <https://b.example/y> and more")).value_or("<none>"),
              "https://b.example/y");
    EXPECT_EQ(firstHttpUrlIn(QString("a \"https://c.example/\"quoted")).value_or("<none>"),
              "https://c.example/");
    EXPECT_FALSE(firstHttpUrlIn(QString("ftp://example.com and example.com")));
    EXPECT_FALSE(firstHttpUrlIn(std::nullopt));
}
