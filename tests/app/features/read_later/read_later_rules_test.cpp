#include "app/features/read_later/read_later_startup.h"
#include "tests/support/articles_fixture.h"

using namespace orvel;
using namespace orvel::test;

namespace {
class ReadLaterStartup : public ArticlesFixture {
protected:
    void SetUp() override {
        web.on("GET", "/story",
               htmlReply(R"(<link rel="icon" href="/i.png"><meta property="og:image" content="/p.png">)"));
        web.on("GET", "/i.png", Reply::text(200, imageBytes(32, 32), "image/png"));
        web.on("GET", "/p.png", Reply::text(200, imageBytes(300, 200), "image/png"));
    }
};
} // namespace

TEST_F(ReadLaterStartup, StartupReturnsPastDaysToTheQueueAndRetriesPending) {
    const Article old = insert(web.url("/story").toString());
    await(dao().setScheduledDate(old.id, local(2024, 3, 11)));
    const Article today = insert("http://127.0.0.2/today");
    await(dao().setScheduledDate(today.id, local(2024, 3, 12)));
    const QDateTime day = local(2024, 3, 12);
    ASSERT_EQ(await(dao().watchQueue(day).first()).size(), 1u)
        << "yesterday's article already shows in the queue";

    ASSERT_TRUE(await(container.future(readLaterStartupProvider)));
    EXPECT_FALSE(article(old.id).scheduledDate);
    EXPECT_EQ(article(today.id).scheduledDate, day);
    EXPECT_EQ(article(old.id).metadataStatus, ArticleMetadataStatus::complete);
    EXPECT_EQ(article(today.id).metadataAttempts, 1)
        << "a loopback address other than the test server is never fetched";
}
