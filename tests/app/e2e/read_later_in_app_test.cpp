// A saved link in the running app: the page (served on 127.0.0.1) is enriched with its title, site and
// icon and shows so in the reading list; the search screen finds it by a word of its title and opens its
// link; "Mark as read" from the row's menu moves it to the read section.
#include "app/core/articles/article_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/shared/widgets/articles/article_actions.h"
#include "app/shell/app_runtime.h"
#include "engine/engine.h"
#include "tests/support/app_window.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0x2f, 0x80, 0xed));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void click(QQuickWindow& window, QQuickItem* item) {
    ASSERT_TRUE(item);
    test::clickCentre(&window, item);
}

// Whether an image under the item has loaded from a file: the row's stored icon, not the globe.
bool showsStoredIcon(QQuickItem* item) {
    if (!item) return false;
    for (QQuickItem* child : item->childItems()) {
        if (child->inherits("QQuickImage") && child->isVisible() && child->property("status").toInt() == 1 &&
            child->property("source").toUrl().isLocalFile())
            return true;
        if (showsStoredIcon(child)) return true;
    }
    return false;
}

} // namespace

TEST(ReadLaterInTheApp, ASavedPageIsEnrichedFoundBySearchOpenedAndMarkedRead) {
    test::QmlWarnings warnings;
    QTemporaryDir folder;
    test::TestHttpServer site;
    site.on("GET", "/essays/orchards",
            test::Reply::text(200,
                              "<!doctype html><html><head><title>Pruning old orchards</title>"
                              "<meta property=\"og:site_name\" content=\"Field Notes\">"
                              "<link rel=\"icon\" href=\"/icon.png\"></head>"
                              "<body><p>Winter work.</p></body></html>",
                              "text/html; charset=utf-8"));
    site.on("GET", "/icon.png", test::Reply::text(200, pngOf(32, 32), "image/png"));
    const QString link = site.url(QStringLiteral("/essays/orchards")).toString();

    QList<QUrl> opened;
    QQuickWindow window;
    window.resize(1280, 800);
    {
        engine::Engine engine(&window);
        AppRuntime::Options options;
        options.resolveAppDataDirectory = [path = folder.path()] { return test::appDataIn(path); };
        options.overrides.push_back(
            tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()));
        // The fake site is on loopback, which enrichment refuses outside tests.
        options.overrides.push_back(
            articleFetchAllowanceProvider.overrideWithValue(QList<QHostAddress>{QHostAddress::LocalHost}));
        options.overrides.push_back(
            articleLauncherProvider.overrideWithValue(ArticleLauncher([&opened](const QUrl& url, bool) {
                opened << url;
                return true;
            })));
        AppRuntime runtime(engine, std::move(options));
        auto running = runtime.run();
        ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ProviderContainer& container = *runtime.container();
        const auto find = [&](const QString& name) { return test::findVisibleItem(&window, name); };

        // The capture palette, where a user saves a page, is not part of this build; it saves through
        // this same service.
        const ArticleSaveResult saved = test::await(container.read(articleServiceProvider)->save(link));
        ASSERT_EQ(saved.outcome, ArticleSaveOutcome::inserted);
        const QString row = QStringLiteral("article-") + saved.article.id;

        click(window, find(QStringLiteral("sidebar-item-Read")));
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem* title = test::findVisibleItem(find(row), QStringLiteral("article-title"));
            return title && title->property("text").toString() == QStringLiteral("Pruning old orchards") &&
                   showsStoredIcon(find(row));
        })) << "the row shows the page's title and its icon";
        const std::optional<Article> enriched =
            test::await(container.read(articlesDaoProvider)->getById(saved.article.id));
        ASSERT_TRUE(enriched);
        EXPECT_EQ(enriched->siteName, QStringLiteral("Field Notes"));
        EXPECT_EQ(site.requests().size(), 2) << "the page and its icon, once each";
        EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("read-later-in-app-enriched")));

        click(window, find(QStringLiteral("sidebar-search-pill")));
        ASSERT_TRUE(test::waitUntil([&] { return find(QStringLiteral("search-field")) != nullptr; }));
        QQuickItem* field = find(QStringLiteral("search-field"));
        ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); })) << "the field takes the keys";
        for (const char key : {'o', 'r', 'c', 'h'})
            QTest::keyClick(&window, key);
        const QString found = QStringLiteral("search-article-") + saved.article.id;
        ASSERT_TRUE(test::waitUntil([&] { return find(found) != nullptr; }));
        EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("read-later-in-app-search")));
        click(window, find(found));
        ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
        EXPECT_EQ(opened, QList<QUrl>{QUrl(link)});

        click(window, find(QStringLiteral("sidebar-item-Read")));
        ASSERT_TRUE(test::waitUntil([&] { return find(row) != nullptr; }));
        click(window, test::findVisibleItem(find(row), QStringLiteral("article-actions")));
        const QString markRead = QStringLiteral("article-action-%1").arg(int(ArticleAction::markRead));
        ASSERT_TRUE(test::waitUntil([&] { return find(markRead) != nullptr; }));
        click(window, find(markRead));
        ASSERT_TRUE(test::waitUntil([&] {
            const std::optional<Article> now =
                test::await(container.read(articlesDaoProvider)->getById(saved.article.id));
            return now && now->readAt.has_value();
        }));
        ASSERT_TRUE(
            test::waitUntil([&] { return find(QStringLiteral("read-later-read-toggle")) != nullptr; }));
        click(window, find(QStringLiteral("read-later-read-toggle")));
        ASSERT_TRUE(test::waitUntil([&] {
            return test::findVisibleItem(find(QStringLiteral("read-later-section-read")), row) != nullptr;
        })) << "the read article sits in the read section";
        EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("read-later-in-app-read")));

        runtime.shutdown();
    }
    window.grabWindow();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
