#include "app/shared/widgets/articles/article_actions.h"
#include "app/shared/widgets/articles/article_saved_ago.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/articles_fixture.h"

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

TEST(ArticleSavedAgo, CountsMinutesHoursAndCalendarDays) {
    struct Case {
        const char* zone;
        QDateTime saved;
        QDateTime now;
        const char* expected;
    };
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        ScopedTimeZone pinned(zone);
        const Case cases[] = {
            {zone, local(2024, 3, 12, 9, 0), local(2024, 3, 12, 9, 0, 59), "Just now"},
            {zone, local(2024, 3, 12, 9, 0), local(2024, 3, 12, 9, 5), "5m ago"},
            {zone, local(2024, 3, 12, 7, 30), local(2024, 3, 12, 9, 0), "1h ago"},
            {zone, local(2024, 3, 11, 23, 50), local(2024, 3, 12, 0, 10), "20m ago"},
            {zone, local(2024, 3, 11, 8, 0), local(2024, 3, 12, 9, 0), "Yesterday"},
            {zone, local(2024, 3, 11, 23, 0), local(2024, 3, 12, 1, 30), "Yesterday"},
            // Across the spring change of clocks (10 March in New York, 10 March in Havana).
            {zone, local(2024, 3, 9, 12, 0), local(2024, 3, 11, 11, 0), "2d ago"},
            {zone, local(2024, 3, 6, 12, 0), local(2024, 3, 12, 9, 0), "6d ago"},
            {zone, local(2024, 3, 2, 12, 0), local(2024, 3, 12, 9, 0), "Mar 2"},
            {zone, local(2023, 12, 20, 12, 0), local(2024, 3, 12, 9, 0), "Dec 20, 2023"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(articleSavedAgo(c.saved, c.now), c.expected)
                << zone << " " << c.saved.toString(Qt::ISODate).toStdString() << " "
                << c.now.toString(Qt::ISODate).toStdString();
    }
}

TEST(ArticleActions, OfferWhatFitsTheArticle) {
    ScopedTimeZone zone("America/New_York");
    const QDateTime today = local(2024, 3, 12);
    Article unread;
    Article forToday;
    forToday.scheduledDate = today;
    Article forYesterday;
    forYesterday.scheduledDate = local(2024, 3, 11);
    Article read;
    read.readAt = local(2024, 3, 12, 8, 0);
    read.scheduledDate = today;
    using A = ArticleAction;
    EXPECT_EQ(availableArticleActions(unread, today),
              (std::vector{A::open, A::markRead, A::readToday, A::refreshDetails, A::deleteArticle}));
    EXPECT_EQ(availableArticleActions(forToday, today),
              (std::vector{A::open, A::markRead, A::later, A::refreshDetails, A::deleteArticle}));
    EXPECT_EQ(availableArticleActions(forYesterday, today)[2], A::readToday);
    EXPECT_EQ(availableArticleActions(read, today),
              (std::vector{A::open, A::markUnread, A::refreshDetails, A::deleteArticle}));
    EXPECT_EQ(articleActionLabel(A::refreshDetails), "Refresh details");
    EXPECT_EQ(articleActionLabel(A::deleteArticle), "Delete");
}

namespace {
class ReadLaterActions : public ArticlesFixture {
protected:
    std::vector<QUrl> launched;
    bool launchSucceeds = true;
    SnackBarMessenger messenger;

    void SetUp() override {
        web.on("GET", "/story",
               htmlReply(R"(<link rel="icon" href="/i.png"><meta property="og:image" content="/p.png">)"));
        web.on("GET", "/i.png", Reply::text(200, imageBytes(32, 32), "image/png"));
        web.on("GET", "/p.png", Reply::text(200, imageBytes(300, 200), "image/png"));
    }
    Article enriched() {
        const Article saved = insert(web.url("/story").toString());
        await(enricher().enrich(saved));
        return article(saved.id);
    }
    void run(const Article& a, ArticleAction action, SnackBarMessenger* to) {
        ProviderContainer& c = container;
        await(runArticleAction(c, a, action, to));
    }
};
} // namespace

TEST_F(ReadLaterActions, DeleteCanBeUndoneUntilTheSnackBarCloses) {
    const Article a = enriched();
    ASSERT_EQ(storedImages().size(), 2);

    run(a, ArticleAction::deleteArticle, &messenger);
    EXPECT_FALSE(await(dao().getById(a.id)));
    ASSERT_TRUE(messenger.current());
    EXPECT_EQ(messenger.current()->text(), "Article deleted");
    EXPECT_EQ(messenger.current()->actionLabel(), "Undo");
    clock_.advance(4s);
    messenger.current()->triggerAction();
    ASSERT_TRUE(waitUntil([&] { return await(dao().getById(a.id)).has_value(); }));
    EXPECT_EQ(article(a.id), a);
    EXPECT_EQ(storedImages().size(), 2) << "an undone delete keeps the images";

    run(a, ArticleAction::deleteArticle, &messenger);
    clock_.advance(5s);
    EXPECT_FALSE(messenger.current() && messenger.current()->isOpen());
    ASSERT_TRUE(waitUntil([&] { return storedImages().isEmpty(); }));
    EXPECT_FALSE(await(dao().getById(a.id)));

    // Without a place for the snack bar the files go at once; a second delete does nothing.
    const Article b = enriched();
    run(b, ArticleAction::deleteArticle, nullptr);
    EXPECT_TRUE(storedImages().isEmpty());
    run(b, ArticleAction::deleteArticle, &messenger);
    EXPECT_FALSE(messenger.current() && messenger.current()->isOpen());
}

TEST_F(ReadLaterActions, OpenHandsOnlyWebLinksToTheBrowser) {
    ProviderContainer app{
        {appDataDirectoryProvider.overrideWithValue(dir.path()),
         articleLauncherProvider.overrideWithValue(ArticleLauncher([this](const QUrl& url, bool inApp) {
             EXPECT_FALSE(inApp);
             launched.push_back(url);
             return launchSucceeds;
         }))}};
    Article a = insert("https://example.com/read");
    await(runArticleAction(app, a, ArticleAction::open, &messenger));
    EXPECT_EQ(launched, std::vector{QUrl("https://example.com/read")});
    EXPECT_FALSE(messenger.current());
    EXPECT_FALSE(article(a.id).readAt) << "opening is not reading";

    launchSucceeds = false;
    await(runArticleAction(app, a, ArticleAction::open, &messenger));
    ASSERT_TRUE(messenger.current());
    EXPECT_EQ(messenger.current()->text(), "Couldn't open this article");

    EXPECT_FALSE(openWebLink(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(openWebLink(QUrl("javascript:alert(1)")));
}
