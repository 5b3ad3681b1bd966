#pragma once

#include "app/core/articles/article_service.h"
#include "app/core/articles/article_url.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class SnackBarMessenger;

// What a reading-list row offers for one article, in menu order.
enum class ArticleAction { open, markRead, markUnread, readToday, later, refreshDetails, deleteArticle };

QString articleActionLabel(ArticleAction action);
// The icon glyph (Icons).
QString articleActionGlyph(ArticleAction action);

// Open; mark read or unread; for an unread one, later (when it is for today) or read today; refresh
// details; delete.
std::vector<ArticleAction> availableArticleActions(const Article& article, const QDateTime& today);

// Opens a link; inApp asks for a view inside the app (the reading list never does). Success flag.
using ArticleLauncher = std::function<bool(const QUrl& url, bool inApp)>;

// The system's browser, and only for http and https links: a saved row may come from anywhere.
inline const Provider<ArticleLauncher> articleLauncherProvider{
    "articleLauncherProvider",
    [](Ref&) -> ArticleLauncher { return [](const QUrl& url, bool) { return openWebLink(url); }; }};

// Opens the article's link; on failure says "Couldn't open this article" when there is a messenger.
// Opening does not mark it read.
QCoro::Task<bool> openArticle(ArticleLauncher launcher, Article article,
                              QPointer<SnackBarMessenger> messenger);

// Runs one action. Delete can be undone for 5 seconds from the snack bar; the images go once it closes
// without undo (at once when there is no messenger).
QCoro::Task<void> runArticleAction(ProviderContainer& container, Article article, ArticleAction action,
                                   QPointer<SnackBarMessenger> messenger);

} // namespace orvel
