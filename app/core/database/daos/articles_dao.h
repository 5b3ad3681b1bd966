#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/articles.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// The reading list: one article per saved link. Days are local midnights compared as stored instants,
// so an article is "for" a day when its scheduled date is exactly that midnight.
class ArticlesDao {
public:
    // Fetching an article's metadata is given up after this many failures.
    static constexpr int maxMetadataAttempts = 3;

    explicit ArticlesDao(AppDatabase& db);

    // Inserts and returns the article as stored; an already saved normalised URL fails with the
    // database's unique-key error.
    QCoro::Task<Article> insertArticle(const ArticlesCompanion& article) const;
    QCoro::Task<std::optional<Article>> getById(const QString& id) const;
    QCoro::Task<std::optional<Article>> getByNormalizedUrl(const QString& normalizedUrl) const;

    // Unread and unscheduled or scheduled before the day; oldest saved first.
    Stream<std::vector<Article>> watchQueue(const QDateTime& day) const;
    QCoro::Task<std::vector<Article>> getQueue(const QDateTime& day) const;
    // Unread and scheduled for exactly that day; oldest saved first.
    Stream<std::vector<Article>> watchToday(const QDateTime& day) const;
    QCoro::Task<std::vector<Article>> getToday(const QDateTime& day) const;
    // Read, most recently read first.
    Stream<std::vector<Article>> watchRead() const;
    QCoro::Task<std::vector<Article>> getRead() const;
    // Articles whose metadata is still to be fetched, oldest saved first.
    QCoro::Task<std::vector<Article>> pendingEnrichment() const;

    // None unschedules.
    QCoro::Task<int> setScheduledDate(const QString& id, const std::optional<QDateTime>& day) const;
    // Unschedules unread articles whose day passed before the given one; the count.
    QCoro::Task<int> clearLapsed(const QDateTime& today) const;
    QCoro::Task<int> markRead(const QString& id, const QDateTime& readAt) const;
    QCoro::Task<int> markUnread(const QString& id) const;
    // None clears the note.
    QCoro::Task<int> updateNote(const QString& id, const std::optional<QString>& note) const;

    // Metadata fetched: stores the title and marks it complete; a site name or path not given keeps the
    // stored one, and the failure count stays.
    QCoro::Task<int> recordMetadata(const QString& id, const QString& title,
                                    const std::optional<QString>& siteName = std::nullopt,
                                    const std::optional<QString>& faviconPath = std::nullopt,
                                    const std::optional<QString>& imagePath = std::nullopt) const;
    // One more failed fetch; the third marks the metadata failed. An unknown id changes nothing.
    QCoro::Task<void> recordMetadataFailure(const QString& id) const;
    // Pending again with no failures, so enrichment tries it afresh.
    QCoro::Task<int> resetMetadata(const QString& id) const;

    // The deleted article as it was, for restoreArticle to bring back; none for an unknown id.
    QCoro::Task<std::optional<Article>> deleteArticle(const QString& id) const;
    // Inserts the row as it was read, replacing a row that has its id or its normalised URL.
    QCoro::Task<void> restoreArticle(const Article& article) const;

    const ArticlesTable& articles() const;

private:
    AppDatabase& db_;
};

} // namespace orvel
