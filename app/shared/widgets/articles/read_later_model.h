#pragma once

#include "app/core/database/tables/articles.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace orvel {

class ArticleImageStore;

// One list of article rows: what each row shows, its image files and its menu.
class ArticleListModel : public RowListModel<Article> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Article lists come from their screen's model")
public:
    enum Role {
        ArticleIdRole = Qt::UserRole + 1,
        TitleRole,
        MetaRole, // site (or domain) · saved ago
        NoteRole,
        IsReadRole,
        FaviconSourceRole, // a file URL, or empty for the fallback icon
        ImageSourceRole,
        ActionsRole, // [{action, label, glyph, destructive}]
    };

    explicit ArticleListModel(QObject* parent = nullptr);

    void setContext(std::shared_ptr<const ArticleImageStore> images, QDateTime today, QDateTime now);
    void setArticles(std::vector<Article> articles) { setRows(std::move(articles)); }
    const std::vector<Article>& articles() const { return rows(); }

private:
    QVariantList actions(const Article& article) const;

    std::shared_ptr<const ArticleImageStore> images_;
    QDateTime today_;
    QDateTime now_;
};

// The Read Later screen and the Today card: Today, Queue and Read lists with their actions. With
// todayOnly set (before it is attached) it watches only Today, for the card.
class ReadLaterModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool todayOnly READ todayOnly WRITE setTodayOnly NOTIFY todayOnlyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY listsChanged)
    Q_PROPERTY(orvel::ArticleListModel* todayArticles READ todayArticles CONSTANT)
    Q_PROPERTY(orvel::ArticleListModel* queuedArticles READ queuedArticles CONSTANT)
    Q_PROPERTY(orvel::ArticleListModel* readArticles READ readArticles CONSTANT)
    Q_PROPERTY(QString todayLabel READ todayLabel NOTIFY listsChanged)
    Q_PROPERTY(QString queueLabel READ queueLabel NOTIFY listsChanged)
    Q_PROPERTY(QString readToggleLabel READ readToggleLabel NOTIFY listsChanged)
    Q_PROPERTY(QString queueEmptyText READ queueEmptyText NOTIFY listsChanged)
    Q_PROPERTY(bool readExpanded READ readExpanded WRITE setReadExpanded NOTIFY readExpandedChanged)
public:
    explicit ReadLaterModel(QObject* parent = nullptr);
    ~ReadLaterModel() override;

    bool todayOnly() const { return todayOnly_; }
    void setTodayOnly(bool value);
    bool loading() const;
    bool empty() const;
    ArticleListModel* todayArticles() { return &today_; }
    ArticleListModel* queuedArticles() { return &queue_; }
    ArticleListModel* readArticles() { return &read_; }
    QString todayLabel() const;
    QString queueLabel() const;
    QString readToggleLabel() const;
    QString queueEmptyText() const;
    bool readExpanded() const { return readExpanded_; }
    void setReadExpanded(bool value);

    // Runs the action (ArticleAction's value) on the article of any list.
    Q_INVOKABLE void runAction(const QString& articleId, int action);
    Q_INVOKABLE void open(const QString& articleId);
    Q_INVOKABLE void toggleRead() { setReadExpanded(!readExpanded_); }
    // The whole reading list.
    Q_INVOKABLE void showAll();

signals:
    void todayOnlyChanged();
    void listsChanged();
    void readExpandedChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refreshContext();
    const Article* find(const QString& id) const;

    bool todayOnly_ = false;
    bool readExpanded_ = false;
    bool todayLoaded_ = false;
    bool queueLoaded_ = false;
    bool readLoaded_ = false;
    ArticleListModel today_;
    ArticleListModel queue_;
    ArticleListModel read_;
    QDateTime currentDay_;
    // Keeps "5m ago" honest while the screen stays open.
    Timer minuteTick_;
};

} // namespace orvel
