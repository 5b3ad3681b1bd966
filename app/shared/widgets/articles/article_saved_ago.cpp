#include "app/shared/widgets/articles/article_saved_ago.h"

#include "app/core/time/local_day.h"

#include <QLocale>

namespace orvel {

QString articleSavedAgo(const QDateTime& savedAt, const QDateTime& now) {
    const qint64 seconds = savedAt.secsTo(now);
    if (seconds < 60) return QStringLiteral("Just now");
    if (seconds < 3600) return QStringLiteral("%1m ago").arg(seconds / 60);
    const QDate saved = localDate(savedAt);
    const QDate today = localDate(now);
    const qint64 days = saved.daysTo(today);
    if (days <= 0) return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (days == 1) return QStringLiteral("Yesterday");
    if (days < 7) return QStringLiteral("%1d ago").arg(days);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(saved, saved.year() == today.year() ? QStringLiteral("MMM d")
                                                                : QStringLiteral("MMM d, yyyy"));
}

} // namespace orvel
