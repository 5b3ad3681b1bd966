#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per saved article of the reading list; articles_fts indexes its texts.
struct Article {
    QString id;
    QString url;
    QString normalizedUrl;
    QString title;
    std::optional<QString> siteName;
    QString domain;
    std::optional<QString> note;
    std::optional<QString> faviconPath;
    std::optional<QString> imagePath;
    QDateTime savedAt;
    std::optional<QDateTime> scheduledDate;
    std::optional<QDateTime> readAt;
    ArticleMetadataStatus metadataStatus{};
    qint64 metadataAttempts{};
    ORVEL_ROW_RECORD(Article);
};
size_t qHash(const Article& row, size_t seed = 0);

struct ArticlesCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> url;
    ColumnValue<QString> normalizedUrl;
    ColumnValue<QString> title;
    ColumnValue<QString> siteName;
    ColumnValue<QString> domain;
    ColumnValue<QString> note;
    ColumnValue<QString> faviconPath;
    ColumnValue<QString> imagePath;
    ColumnValue<QDateTime> savedAt;
    ColumnValue<QDateTime> scheduledDate;
    ColumnValue<QDateTime> readAt;
    ColumnValue<ArticleMetadataStatus> metadataStatus;
    ColumnValue<qint64> metadataAttempts;
    ORVEL_COMPANION_RECORD(ArticlesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static ArticlesCompanion insert(const QString& url, const QString& normalizedUrl, const QString& title,
                                    const QString& domain);
};

class ArticlesTable final : public Table<ArticlesTable, Article, ArticlesCompanion> {
public:
    explicit ArticlesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> url{this, "url"};
    Column<QString> normalizedUrl{this, "normalized_url"};
    Column<QString> title{this, "title"};
    Column<QString> siteName{this, "site_name"};
    Column<QString> domain{this, "domain"};
    Column<QString> note{this, "note"};
    Column<QString> faviconPath{this, "favicon_path"};
    Column<QString> imagePath{this, "image_path"};
    Column<QDateTime> savedAt{this, "saved_at"};
    Column<QDateTime> scheduledDate{this, "scheduled_date"};
    Column<QDateTime> readAt{this, "read_at"};
    Column<ArticleMetadataStatus> metadataStatus{this, "metadata_status"};
    Column<qint64> metadataAttempts{this, "metadata_attempts"};
};

} // namespace orvel
