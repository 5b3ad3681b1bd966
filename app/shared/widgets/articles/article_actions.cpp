#include "app/shared/widgets/articles/article_actions.h"

#include "app/core/articles/article_providers.h"
#include "app/core/async/detached.h"
#include "app/core/theme/icons.h"
#include "app/shared/widgets/layout/snack_bar.h"

namespace orvel {

using namespace std::chrono_literals;

QString articleActionLabel(ArticleAction action) {
    switch (action) {
    case ArticleAction::open:
        return QStringLiteral("Open");
    case ArticleAction::markRead:
        return QStringLiteral("Mark read");
    case ArticleAction::markUnread:
        return QStringLiteral("Mark unread");
    case ArticleAction::readToday:
        return QStringLiteral("Read today");
    case ArticleAction::later:
        return QStringLiteral("Later");
    case ArticleAction::refreshDetails:
        return QStringLiteral("Refresh details");
    case ArticleAction::deleteArticle:
        return QStringLiteral("Delete");
    }
    return {};
}

QString articleActionGlyph(ArticleAction action) {
    switch (action) {
    case ArticleAction::open:
        return Icons::openExternal();
    case ArticleAction::markRead:
        return Icons::checkCircle();
    case ArticleAction::markUnread:
        return Icons::markUnread();
    case ArticleAction::readToday:
        return Icons::readToday();
    case ArticleAction::later:
        return Icons::readLater();
    case ArticleAction::refreshDetails:
        return Icons::refresh();
    case ArticleAction::deleteArticle:
        return Icons::remove();
    }
    return {};
}

std::vector<ArticleAction> availableArticleActions(const Article& article, const QDateTime& today) {
    std::vector<ArticleAction> actions{ArticleAction::open};
    if (article.readAt) {
        actions.push_back(ArticleAction::markUnread);
    } else {
        actions.push_back(ArticleAction::markRead);
        actions.push_back(article.scheduledDate == today ? ArticleAction::later : ArticleAction::readToday);
    }
    actions.push_back(ArticleAction::refreshDetails);
    actions.push_back(ArticleAction::deleteArticle);
    return actions;
}

QCoro::Task<bool> openArticle(ArticleLauncher launcher, Article article,
                              QPointer<SnackBarMessenger> messenger) {
    const QUrl url(article.url.trimmed(), QUrl::StrictMode);
    const bool opened = url.isValid() && launcher(url, false);
    if (!opened && messenger)
        showSelfDismissingSnackBar(*messenger, QStringLiteral("Couldn't open this article"), {}, 4s);
    co_return opened;
}

QCoro::Task<void> runArticleAction(ProviderContainer& container, Article article, ArticleAction action,
                                   QPointer<SnackBarMessenger> messenger) {
    const std::shared_ptr<ArticleService> service = container.read(articleServiceProvider);
    switch (action) {
    case ArticleAction::open:
        co_await openArticle(container.read(articleLauncherProvider), article, messenger);
        co_return;
    case ArticleAction::markRead:
        co_await service->markRead(article.id);
        co_return;
    case ArticleAction::markUnread:
        co_await service->markUnread(article.id);
        co_return;
    case ArticleAction::readToday:
        co_await service->readToday(article.id);
        co_return;
    case ArticleAction::later:
        co_await service->later(article.id);
        co_return;
    case ArticleAction::refreshDetails:
        co_await service->refreshDetails(article.id);
        co_return;
    case ArticleAction::deleteArticle:
        break;
    }

    const std::optional<Article> deleted = co_await service->deleteArticle(article.id);
    if (!deleted) co_return;
    if (!messenger) {
        co_await service->purgeImages(*deleted);
        co_return;
    }
    messenger->hideCurrent();
    SnackBar* bar =
        showSelfDismissingSnackBar(*messenger, QStringLiteral("Article deleted"), QStringLiteral("Undo"), 5s);
    const auto undone = std::make_shared<bool>(false);
    QObject::connect(bar, &SnackBar::actionTriggered, bar, [service, undone, row = *deleted] {
        *undone = true;
        runDetached(service->restore(row), QStringLiteral("Restoring a deleted article"));
    });
    QObject::connect(bar, &SnackBar::closed, bar, [service, undone, row = *deleted] {
        if (!*undone)
            runDetached(service->purgeImages(row), QStringLiteral("Deleting a deleted article's images"));
    });
}

} // namespace orvel
