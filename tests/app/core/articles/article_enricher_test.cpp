#include "app/core/articles/article_enricher.h"
#include "app/core/network/public_host.h"
#include "tests/support/articles_fixture.h"

#include <QElapsedTimer>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class ArticleEnricherTest : public ArticlesFixture {
protected:
    QString pageUrl(const QString& path) { return web.url(path).toString(); }
    void enrich(const QString& id) { await(enricher().enrich(article(id))); }
};

// An image whose header declares the size and whose pixels are missing: what a decompression bomb
// shows before it is decoded.
QByteArray imageDeclaring(int width, int height) {
    return QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1() + QByteArray(64, '\x7f');
}

} // namespace

TEST_F(ArticleEnricherTest, RecordsTitleSiteIconAndPreviewFromThePage) {
    web.on("GET", "/story", htmlReply(R"(<title>Element title</title>
        <meta property="og:title" content="The real title"><meta property="og:site_name" content="The Daily">
        <link rel="icon" href="/icon.png"><meta property="og:image" content="/lead.jpg">)"));
    web.on("GET", "/icon.png", Reply::text(200, imageBytes(200, 100), "image/png"));
    web.on("GET", "/lead.jpg", Reply::text(200, imageBytes(1200, 800, "JPEG"), "image/jpeg"));
    const Article saved = insert(pageUrl("/story"));

    enrich(saved.id);
    const Article a = article(saved.id);
    EXPECT_EQ(a.metadataStatus, ArticleMetadataStatus::complete);
    EXPECT_EQ(a.metadataAttempts, 0);
    EXPECT_EQ(a.title, "The real title") << "the domain was only a stand-in";
    EXPECT_EQ(a.siteName, "The Daily");
    ASSERT_TRUE(a.faviconPath && a.imagePath);
    EXPECT_TRUE(a.faviconPath->startsWith("article-images/") && a.faviconPath->endsWith(".png"));
    EXPECT_TRUE(a.imagePath->endsWith(".jpg"));
    EXPECT_EQ(storedImageSize(absolute(*a.faviconPath)), QSize(64, 32));
    EXPECT_EQ(storedImageSize(absolute(*a.imagePath)), QSize(600, 400));
    EXPECT_EQ(QImageReader(absolute(*a.imagePath)).format(), "jpeg");
    EXPECT_EQ(web.requests().at(0).header("user-agent"), ArticleEnricher::userAgent);

    // A second pass with a new icon replaces the file; one with no preview keeps the old preview.
    web.on("GET", "/story", htmlReply(R"(<link rel="icon" href="/icon.png">)"));
    web.on("GET", "/icon.png", Reply::text(200, imageBytes(500, 30), "image/png"));
    enrich(saved.id);
    const Article again = article(saved.id);
    EXPECT_NE(again.faviconPath, a.faviconPath);
    EXPECT_EQ(again.imagePath, a.imagePath);
    EXPECT_EQ(again.title, "The real title");
    EXPECT_EQ(storedImageSize(absolute(*again.faviconPath)), QSize(64, 4));
    EXPECT_EQ(storedImages().size(), 2);
    EXPECT_FALSE(QFile::exists(absolute(*a.faviconPath)));

    // A page with no icon at all keeps the stored one.
    web.on("GET", "/story", htmlReply(QStringLiteral("<title>x</title>")));
    web.on("GET", "/favicon.ico", Reply::empty(404));
    enrich(saved.id);
    EXPECT_EQ(article(saved.id).faviconPath, again.faviconPath);
    EXPECT_TRUE(QFile::exists(absolute(*again.faviconPath)));
}

TEST_F(ArticleEnricherTest, FitsImagesWithoutEnlargingThem) {
    const ArticleImageFit preview{600, std::nullopt, "JPEG", 85, "jpg"};
    const ArticleImageFit icon{64, 64, "PNG", -1, "png"};
    struct Case {
        QSize source;
        ArticleImageFit fit;
        QSize stored;
    };
    const Case cases[] = {{{200, 100}, icon, {64, 32}},      {{32, 32}, icon, {32, 32}},
                          {{500, 300}, preview, {500, 300}}, {{1200, 800}, preview, {600, 400}},
                          {{100, 1000}, icon, {6, 64}},      {{999, 10}, preview, {600, 6}}};
    for (const Case& c : cases) {
        const auto encoded =
            ArticleEnricher::encodeFitted(imageBytes(c.source.width(), c.source.height()), c.fit);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(QImage::fromData(*encoded).size(), c.stored)
            << c.source.width() << "x" << c.source.height();
    }
    EXPECT_FALSE(ArticleEnricher::encodeFitted("not an image", icon));
    // Declared far beyond the limit: refused from its header, before any pixel is decoded.
    EXPECT_FALSE(ArticleEnricher::encodeFitted(imageDeclaring(20000, 20000), preview));
    EXPECT_FALSE(ArticleEnricher::encodeFitted(imageDeclaring(100, 9000), preview));
}

TEST_F(ArticleEnricherTest, APageThatFailsThreeTimesIsGivenUp) {
    web.on("GET", "/gone", Reply::empty(404));
    const Article saved = insert(pageUrl("/gone"));

    enrich(saved.id);
    EXPECT_EQ(article(saved.id).metadataStatus, ArticleMetadataStatus::pending);
    EXPECT_EQ(article(saved.id).metadataAttempts, 1);
    await(enricher().retryPending());
    await(enricher().retryPending());
    EXPECT_EQ(article(saved.id).metadataStatus, ArticleMetadataStatus::failed);
    EXPECT_EQ(article(saved.id).metadataAttempts, 3);
    EXPECT_EQ(web.count("GET", "/gone"), 3);

    await(enricher().retryPending());
    EXPECT_EQ(web.count("GET", "/gone"), 3) << "a failed article is not retried at start-up";
    EXPECT_EQ(article(saved.id).title, "127.0.0.1");
}

TEST_F(ArticleEnricherTest, ALargePageIsReadOnlyToItsFirstTwoMebibytes) {
    QByteArray page = htmlPage(R"(<meta property="og:title" content="Big page">)", QString());
    page.chop(QByteArray("</body></html>").size());
    const qsizetype head = page.size();
    page += QByteArray(5 * 1024 * 1024 - head, 'x');
    page += "<meta property=\"og:site_name\" content=\"Never read\">";
    web.on("GET", "/big", Reply::text(200, page, "text/html").inChunks(256 * 1024, 1ms));
    const Article saved = insert(pageUrl("/big"));

    enrich(saved.id);
    const Article a = article(saved.id);
    EXPECT_EQ(a.metadataStatus, ArticleMetadataStatus::complete);
    EXPECT_EQ(a.title, "Big page");
    EXPECT_FALSE(a.siteName) << "the tail past the limit is never parsed";
}

TEST_F(ArticleEnricherTest, ASlowPageTimesOutBetweenPiecesAndOverall) {
    const ArticleEnricher quick(container.read(articlesDaoProvider),
                                container.read(articleImageStoreProvider), std::make_shared<HttpClient>(),
                                ArticleEnricher::Options{300ms, {QHostAddress(QHostAddress::LocalHost)}, 2s});
    const QByteArray page = htmlPage(R"(<meta property="og:title" content="Steady">)", QString(4000, u'y'));
    // Pieces every 100 ms for about a second: slower in all than the limit, never silent for that long.
    web.on("GET", "/steady", Reply::text(200, page, "text/html").inChunks(page.size() / 10, 100ms));
    web.on("GET", "/stalled", Reply::text(200, page, "text/html").inChunks(page.size() / 2, 1500ms));
    web.on("GET", "/favicon.ico", Reply::empty(404));
    const Article steady = insert(pageUrl("/steady"));
    const Article stalled = insert(pageUrl("/stalled"));

    await(quick.enrich(article(steady.id)));
    EXPECT_EQ(article(steady.id).title, "Steady");
    QElapsedTimer elapsed;
    elapsed.start();
    await(quick.enrich(article(stalled.id)));
    EXPECT_LT(elapsed.elapsed(), 1400);
    EXPECT_EQ(article(stalled.id).metadataAttempts, 1);
    EXPECT_EQ(article(stalled.id).metadataStatus, ArticleMetadataStatus::pending);

    // A byte every 200 ms is never silent for long, but the fetch as a whole has its limit.
    const QByteArray long_ = htmlPage(R"(<meta property="og:title" content="Trickle">)", QString(4000, u'z'));
    web.on("GET", "/trickle", Reply::text(200, long_, "text/html").inChunks(1, 200ms));
    const Article trickle = insert(pageUrl("/trickle"));
    elapsed.restart();
    await(quick.enrich(article(trickle.id)));
    EXPECT_LT(elapsed.elapsed(), 6000);
    EXPECT_EQ(article(trickle.id).metadataAttempts, 1);
    EXPECT_NE(article(trickle.id).title, "Trickle");
}

TEST_F(ArticleEnricherTest, NeverFetchesLoopbackOrLinkLocalTargets) {
    // The page itself on loopback, without the test's allowance: nothing is requested.
    {
        ProviderContainer app{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
        web.on("GET", "/private", htmlReply(QStringLiteral("<title>secret</title>")));
        const Article saved = insert(pageUrl("/private"));
        await(app.read(articleEnricherProvider)->enrich(saved));
        EXPECT_EQ(web.count("GET", "/private"), 0);
        EXPECT_EQ(article(saved.id).metadataAttempts, 1);
        EXPECT_EQ(article(saved.id).title, "127.0.0.1");
    }
    // A redirect to the cloud metadata address is refused before it is followed.
    web.on("GET", "/hop", Reply::redirect(302, QUrl("http://169.254.169.254/latest/meta-data/")));
    const Article hop = insert(pageUrl("/hop"));
    enrich(hop.id);
    EXPECT_EQ(article(hop.id).metadataAttempts, 1);
    EXPECT_EQ(article(hop.id).metadataStatus, ArticleMetadataStatus::pending);

    // An image on "localhost" (which also means ::1, never allowed) is skipped; the page still counts.
    web.on("GET", "/page",
           htmlReply(QStringLiteral(R"(<meta property="og:image" content="http://localhost:%1/x.png">
        <link rel="icon" href="http://[::1]:%1/i.png">)")
                         .arg(web.port())));
    web.on("GET", "/x.png", Reply::text(200, imageBytes(10, 10), "image/png"));
    const Article page = insert(pageUrl("/page"));
    enrich(page.id);
    EXPECT_EQ(article(page.id).metadataStatus, ArticleMetadataStatus::complete);
    EXPECT_FALSE(article(page.id).imagePath);
    EXPECT_EQ(web.count("GET", "/x.png"), 0);
    EXPECT_TRUE(storedImages().isEmpty());
}

TEST_F(ArticleEnricherTest, DeletingWhileFetchingLeavesNoFiles) {
    web.on("GET", "/story",
           htmlReply(R"(<link rel="icon" href="/icon.png"><meta property="og:image" content="/lead.png">)"));
    web.on("GET", "/icon.png", Reply::text(200, imageBytes(16, 16), "image/png"));
    web.on("GET", "/lead.png", Reply::text(200, imageBytes(300, 200), "image/png").after(300ms));
    const Article saved = insert(pageUrl("/story"));

    bool done = false;
    auto run = [](ArticleEnricher& e, Article a, bool& flag) -> QCoro::Task<void> {
        co_await e.enrich(std::move(a));
        flag = true;
    };
    auto task = run(enricher(), saved, done);
    ASSERT_TRUE(web.waitForRequests(3));
    await(dao().deleteArticle(saved.id));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(storedImages().isEmpty()) << storedImages().join(", ").toStdString();
}

TEST(PublicFetchAddress, RefusesLocalAndSpecialAddresses) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"93.184.216.34", true},     {"10.0.0.7", true},
        {"192.168.1.20", true},      {"2606:4700::1111", true},
        {"fd12::1", true},           {"127.0.0.1", false},
        {"127.8.9.10", false},       {"::1", false},
        {"169.254.169.254", false},  {"169.254.1.1", false},
        {"fe80::1", false},          {"0.0.0.0", false},
        {"0.1.2.3", false},          {"::", false},
        {"224.0.0.251", false},      {"ff02::1", false},
        {"::ffff:127.0.0.1", false}, {"::ffff:169.254.169.254", false},
        {"fd00:ec2::254", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPublicFetchAddress(QHostAddress(QString::fromLatin1(c.address))), c.allowed) << c.address;
}
