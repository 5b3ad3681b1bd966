#include "app/core/articles/article_metadata.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {
const QUrl base("https://news.example.org/2024/story?id=4");

ArticlePageMetadata parse(const QString& head) {
    return parseArticleMetadata("<!doctype html><html><head>" + head + "</head><body></body></html>", base);
}
} // namespace

TEST(ArticleMetadata, ReadsOpenGraphTitleSiteAndImage) {
    const ArticlePageMetadata m = parse(R"(
        <title>  The
            story | News </title>
        <meta name="og:title" content="">
        <meta property="OG:TITLE" content="  The   story ">
        <meta property="og:title" content="Second">
        <meta name="og:site_name" content="News">
        <meta property="og:image" content=" /img/lead.jpg ">)");
    EXPECT_EQ(m.openGraphTitle, "The story");
    EXPECT_EQ(m.titleElement, "The story | News");
    EXPECT_EQ(m.siteName, "News");
    EXPECT_EQ(m.imageUrl, QUrl("https://news.example.org/img/lead.jpg"));
    EXPECT_EQ(m.iconUrl, QUrl("https://news.example.org/favicon.ico"));

    // A blank Open Graph title is no title; neither is a data: or javascript: image.
    const ArticlePageMetadata blank = parse(R"(<title>Plain</title><meta property="og:title" content="   ">
        <meta property="og:image" content="data:image/png;base64,AAAA">)");
    EXPECT_FALSE(blank.openGraphTitle);
    EXPECT_EQ(blank.titleElement, "Plain");
    EXPECT_FALSE(blank.imageUrl);
    EXPECT_FALSE(parse(R"x(<meta property="og:image" content="javascript:alert(1)">)x").imageUrl);
}

TEST(ArticleMetadata, PicksTheIconByRel) {
    struct Case {
        const char* name;
        const char* head;
        const char* icon;
    };
    const Case cases[] = {
        {"shortcut icon",
         R"(<link rel="apple-touch-icon" href="/touch.png"><link rel="Shortcut Icon" href="f.ico">)",
         "https://news.example.org/2024/f.ico"},
        {"apple touch icon when no icon",
         R"(<link rel="apple-touch-icon-precomposed" href="//cdn.example.net/t.png">)",
         "https://cdn.example.net/t.png"},
        {"mask-icon only", R"(<link rel="mask-icon" href="/mask.svg">)",
         "https://news.example.org/favicon.ico"},
        {"an icon without href is skipped", R"(<link rel="icon"><link rel="icon" href="/b.png">)",
         "https://news.example.org/b.png"},
        {"an icon of another scheme is skipped", R"(<link rel="icon" href="data:image/png;base64,AA">)",
         "https://news.example.org/favicon.ico"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.head).iconUrl, QUrl(c.icon)) << c.name;
}

TEST(ArticleMetadata, ReplacesOnlyGenericTitles) {
    struct Case {
        const char* current;
        std::optional<QString> og;
        std::optional<QString> title;
        const char* expected;
    };
    const Case cases[] = {
        {"example.com", "OG", "Element", "OG"},
        {"Example.COM", std::nullopt, "Element", "Element"},
        {" Home ", "OG", std::nullopt, "OG"},
        {"https://example.com/x", "OG", std::nullopt, "OG"},
        {"untitled", std::nullopt, std::nullopt, "untitled"},
        {"", "OG", std::nullopt, "OG"},
        {"My own title", "OG", "Element", "My own title"},
        {"Homework", "OG", std::nullopt, "Homework"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseArticleTitle(c.current, "example.com", c.og, c.title), c.expected) << c.current;
}
