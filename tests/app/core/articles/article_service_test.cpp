#include "app/core/articles/article_service.h"
#include "tests/support/articles_fixture.h"

using namespace orvel;
using namespace orvel::test;

namespace {

class ArticleServiceTest : public ArticlesFixture {
protected:
    std::vector<QString> enriched;
    ArticleService counting{container.read(articlesDaoProvider),
                            [this](Article a) { return noteEnrichment(std::move(a)); }};

    QCoro::Task<void> noteEnrichment(Article article) {
        enriched.push_back(article.id);
        co_return;
    }
    ArticleSaveResult save(const QString& url, std::optional<QString> note = std::nullopt, bool today = false,
                           std::optional<QString> title = std::nullopt) {
        return await(counting.save(url, std::move(note), today, std::move(title)));
    }
};

} // namespace

TEST_F(ArticleServiceTest, SaveInsertsUpdatesOrLeavesAReadArticle) {
    const ArticleSaveResult first =
        save("  https://www.example.com/post/?utm_source=feed  ", QString("  read me "));
    EXPECT_EQ(first.outcome, ArticleSaveOutcome::inserted);
    EXPECT_EQ(first.article.url, "https://www.example.com/post/?utm_source=feed");
    EXPECT_EQ(first.article.normalizedUrl, "https://example.com/post");
    EXPECT_EQ(first.article.title, "example.com") << "the domain stands in until the page is read";
    EXPECT_EQ(first.article.domain, "example.com");
    EXPECT_EQ(first.article.note, "read me");
    EXPECT_EQ(first.article.savedAt, local(2024, 3, 12, 9, 30));
    EXPECT_FALSE(first.article.scheduledDate);
    EXPECT_EQ(first.article.metadataStatus, ArticleMetadataStatus::pending);
    EXPECT_EQ(enriched, std::vector<QString>{first.article.id});

    // Another spelling of the same link, for today, with a given title: the same row, scheduled.
    const ArticleSaveResult today = save("https://example.com/post", QString(), true, QString("Ignored"));
    EXPECT_EQ(today.outcome, ArticleSaveOutcome::updatedExisting);
    EXPECT_EQ(today.article.id, first.article.id);
    EXPECT_EQ(today.article.note, "read me") << "a blank note keeps the old one";
    EXPECT_EQ(today.article.scheduledDate, local(2024, 3, 12));
    EXPECT_EQ(today.article.title, "example.com");

    // Saved again without today: back to the queue, with the new note.
    const ArticleSaveResult again = save("https://example.com/post/", QString("new note"));
    EXPECT_EQ(again.outcome, ArticleSaveOutcome::updatedExisting);
    EXPECT_FALSE(again.article.scheduledDate);
    EXPECT_EQ(again.article.note, "new note");
    EXPECT_EQ(enriched.size(), 1u) << "only a new row is enriched";

    await(counting.readToday(first.article.id));
    await(counting.markRead(first.article.id));
    const ArticleSaveResult read = save("https://example.com/post", QString("other"), false);
    EXPECT_EQ(read.outcome, ArticleSaveOutcome::alreadyRead);
    EXPECT_EQ(read.article.note, "new note");
    EXPECT_EQ(read.article.scheduledDate, local(2024, 3, 12));
    EXPECT_EQ(read.article.readAt, local(2024, 3, 12, 9, 30));

    // A title given with a new link is used, trimmed.
    EXPECT_EQ(save("https://example.org/a", std::nullopt, false, QString("  Tab title ")).article.title,
              "Tab title");
}

TEST_F(ArticleServiceTest, AnInvalidLinkRaisesAndWritesNothing) {
    for (const QString& url : {QStringLiteral("ftp://example.com/x"), QStringLiteral(" example.com"),
                               QStringLiteral("https://"), QStringLiteral("mailto:a@b.c")}) {
        try {
            save(url);
            ADD_FAILURE() << "saved " << url.toStdString();
        } catch (const InvalidArticleUrl& e) {
            EXPECT_EQ(e.url(), url);
            EXPECT_EQ(QString::fromUtf8(e.what()), "InvalidArticleUrl: " + url);
        }
        EXPECT_FALSE(await(counting.lookup(url)));
    }
    EXPECT_TRUE(await(dao().watchQueue(local(2024, 3, 12)).first()).empty());
    EXPECT_TRUE(enriched.empty());
}

TEST_F(ArticleServiceTest, ActionsMoveTheArticleBetweenLists) {
    const QString id = save("https://example.com/a").article.id;
    const auto lists = [&] {
        const QDateTime day = local(2024, 3, 12);
        return std::tuple(await(dao().watchToday(day).first()).size(),
                          await(dao().watchQueue(day).first()).size(),
                          await(dao().watchRead().first()).size());
    };
    EXPECT_EQ(lists(), std::tuple(0u, 1u, 0u));
    await(counting.readToday(id));
    EXPECT_EQ(lists(), std::tuple(1u, 0u, 0u));
    await(counting.markRead(id));
    EXPECT_EQ(lists(), std::tuple(0u, 0u, 1u));
    await(counting.markUnread(id));
    EXPECT_EQ(lists(), std::tuple(1u, 0u, 0u)) << "unread keeps the schedule";
    await(counting.later(id));
    EXPECT_EQ(lists(), std::tuple(0u, 1u, 0u));

    await(dao().recordMetadataFailure(id));
    await(counting.refreshDetails(id));
    EXPECT_EQ(article(id).metadataAttempts, 0);
    EXPECT_EQ(enriched.size(), 2u);

    const std::optional<Article> deleted = await(counting.deleteArticle(id));
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(await(counting.deleteArticle(id)));
    await(counting.restore(*deleted));
    EXPECT_EQ(article(id), *deleted);
}
