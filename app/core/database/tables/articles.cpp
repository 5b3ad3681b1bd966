#include "app/core/database/tables/articles.h"

namespace orvel {

const TableSchema& ArticlesTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Article, ArticlesCompanion>(
        QStringLiteral("articles"), QStringLiteral("Article"), QStringLiteral("ArticlesCompanion"),
        {
            column<&Article::id, &ArticlesCompanion::id>("id").byGenId(),
            column<&Article::url, &ArticlesCompanion::url>("url"),
            column<&Article::normalizedUrl, &ArticlesCompanion::normalizedUrl>("normalized_url").unique(),
            column<&Article::title, &ArticlesCompanion::title>("title"),
            column<&Article::siteName, &ArticlesCompanion::siteName>("site_name"),
            column<&Article::domain, &ArticlesCompanion::domain>("domain"),
            column<&Article::note, &ArticlesCompanion::note>("note"),
            column<&Article::faviconPath, &ArticlesCompanion::faviconPath>("favicon_path"),
            column<&Article::imagePath, &ArticlesCompanion::imagePath>("image_path"),
            column<&Article::savedAt, &ArticlesCompanion::savedAt>("saved_at").byNow(),
            column<&Article::scheduledDate, &ArticlesCompanion::scheduledDate>("scheduled_date"),
            column<&Article::readAt, &ArticlesCompanion::readAt>("read_at"),
            column<&Article::metadataStatus, &ArticlesCompanion::metadataStatus>("metadata_status")
                .defaultsTo("pending"),
            column<&Article::metadataAttempts, &ArticlesCompanion::metadataAttempts>("metadata_attempts")
                .defaultsTo(0),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Article, ArticlesTable)
ORVEL_DEFINE_COMPANION_RECORD(ArticlesCompanion, ArticlesTable)

ArticlesCompanion ArticlesCompanion::insert(const QString& url, const QString& normalizedUrl,
                                            const QString& title, const QString& domain) {
    ArticlesCompanion companion;
    companion.url = url;
    companion.normalizedUrl = normalizedUrl;
    companion.title = title;
    companion.domain = domain;
    return companion;
}

} // namespace orvel
