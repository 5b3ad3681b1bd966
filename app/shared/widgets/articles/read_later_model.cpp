#include "app/shared/widgets/articles/read_later_model.h"

#include "app/core/articles/article_image_store.h"
#include "app/core/async/detached.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/time/current_time.h"
#include "app/shared/widgets/articles/article_actions.h"
#include "app/shared/widgets/articles/article_saved_ago.h"
#include "app/shared/widgets/articles/read_later_providers.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QUrl>
#include <QVariantMap>

namespace orvel {

using namespace std::chrono_literals;

namespace {
QString fileSource(const std::shared_ptr<const ArticleImageStore>& images,
                   const std::optional<QString>& path) {
    if (!images || !path) return {};
    const std::optional<QString> resolved = images->resolve(*path);
    return resolved ? QUrl::fromLocalFile(*resolved).toString() : QString();
}

QString sectionLabel(const QString& name, int count) {
    return QStringLiteral("%1 (%2)").arg(name.toUpper()).arg(count);
}
} // namespace

ArticleListModel::ArticleListModel(QObject* parent)
    : RowListModel(
          {{"articleId", [](const Article& a) { return QVariant(a.id); }},
           {"title", [](const Article& a) { return QVariant(a.title); }},
           {"meta",
            [this](const Article& a) {
                return QVariant(a.siteName.value_or(a.domain) + QStringLiteral(" · ") +
                                articleSavedAgo(a.savedAt, now_));
            }},
           {"note", [](const Article& a) { return QVariant(a.note.value_or(QString())); }},
           {"isRead", [](const Article& a) { return QVariant(a.readAt.has_value()); }},
           {"faviconSource",
            [this](const Article& a) { return QVariant(fileSource(images_, a.faviconPath)); }},
           {"imageSource", [this](const Article& a) { return QVariant(fileSource(images_, a.imagePath)); }},
           {"actions", [this](const Article& a) { return QVariant(actions(a)); }}},
          parent, /*displayRole*/ 1) {}

QVariantList ArticleListModel::actions(const Article& article) const {
    QVariantList actions;
    for (const ArticleAction action : availableArticleActions(article, today_))
        actions << QVariantMap{{"action", int(action)},
                               {"label", articleActionLabel(action)},
                               {"glyph", articleActionGlyph(action)},
                               {"destructive", action == ArticleAction::deleteArticle}};
    return actions;
}

void ArticleListModel::setContext(std::shared_ptr<const ArticleImageStore> images, QDateTime today,
                                  QDateTime now) {
    images_ = std::move(images);
    today_ = std::move(today);
    now_ = std::move(now);
    if (count() > 0) emit dataChanged(index(0), index(count() - 1));
}

ReadLaterModel::ReadLaterModel(QObject* parent) : SnackBarViewModel(parent) {}
ReadLaterModel::~ReadLaterModel() = default;

void ReadLaterModel::setTodayOnly(bool value) {
    if (todayOnly_ == value) return;
    todayOnly_ = value;
    emit todayOnlyChanged();
}

bool ReadLaterModel::loading() const {
    return !todayLoaded_ || (!todayOnly_ && (!queueLoaded_ || !readLoaded_));
}

bool ReadLaterModel::empty() const {
    return today_.rowCount() == 0 && queue_.rowCount() == 0 && read_.rowCount() == 0;
}

QString ReadLaterModel::todayLabel() const {
    return sectionLabel(QStringLiteral("Today"), today_.rowCount());
}

QString ReadLaterModel::queueLabel() const {
    return sectionLabel(QStringLiteral("Queue"), queue_.rowCount());
}

QString ReadLaterModel::readToggleLabel() const {
    return QStringLiteral("READ (%1)").arg(read_.rowCount());
}

QString ReadLaterModel::queueEmptyText() const {
    return today_.rowCount() == 0 ? QStringLiteral("Nothing unread.")
                                  : QStringLiteral("Nothing else waiting.");
}

void ReadLaterModel::setReadExpanded(bool value) {
    if (readExpanded_ == value) return;
    readExpanded_ = value;
    emit readExpandedChanged();
}

void ReadLaterModel::bind(ProviderContainer& container) {
    watch(currentDayProvider, [this](const QDateTime& day) {
        currentDay_ = day;
        refreshContext();
    });
    // An async list that has no value yet counts as empty.
    const auto feed = [this](ArticleListModel& list, bool& loaded) {
        return [this, &list, &loaded](const AsyncValue<std::vector<Article>>& value) {
            if (value.isLoading() && !value.hasValue()) return;
            loaded = true;
            list.setArticles(value.hasValue() ? value.value() : std::vector<Article>{});
            emit listsChanged();
        };
    };
    watch(todayArticlesProvider, feed(today_, todayLoaded_));
    if (!todayOnly_) {
        watch(queuedArticlesProvider, feed(queue_, queueLoaded_));
        watch(readArticlesProvider, feed(read_, readLoaded_));
    }
    (void)container;
    minuteTick_ = Timer::periodic(1min, [this] { refreshContext(); });
}

void ReadLaterModel::refreshContext() {
    const auto images = container().read(articleImageStoreProvider);
    const QDateTime now = clockNow();
    for (ArticleListModel* list : {&today_, &queue_, &read_})
        list->setContext(images, currentDay_, now);
}

const Article* ReadLaterModel::find(const QString& id) const {
    for (const ArticleListModel* list : {&today_, &queue_, &read_})
        for (const Article& a : list->articles())
            if (a.id == id) return &a;
    return nullptr;
}

void ReadLaterModel::runAction(const QString& articleId, int action) {
    const Article* article = find(articleId);
    if (!article || action < int(ArticleAction::open) || action > int(ArticleAction::deleteArticle)) return;
    runDetached(runArticleAction(container(), *article, ArticleAction(action), messenger()),
                QStringLiteral("An action on a saved article"));
}

void ReadLaterModel::open(const QString& articleId) {
    runAction(articleId, int(ArticleAction::open));
}

void ReadLaterModel::showAll() {
    container().read(routerProvider)->go(QStringLiteral("/reading"));
}

} // namespace orvel
