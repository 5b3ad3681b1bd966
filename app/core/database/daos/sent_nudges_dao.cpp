#include "app/core/database/daos/sent_nudges_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/sent_nudges.h"
#include "app/core/time/local_day.h"

namespace orvel {

SentNudgesDao& AppDatabase::sentNudgesDao() const {
    return daoOf<SentNudgesDao>();
}

SentNudgesDao::SentNudgesDao(AppDatabase& db) : db_(db) {}

QCoro::Task<void> SentNudgesDao::recordSent(const QString& kind, const QString& subject, const QDateTime& day,
                                            const QDateTime& sentAt) const {
    const SentNudgesTable& sent = db_.sentNudges();
    auto row = SentNudgesCompanion::insert(kind, subject, localDayOf(day), sentAt);
    return db_.run(
        [&sent, row = std::move(row)](SqlConnection& c) { c.insert(sent, row, InsertMode::insertOrIgnore); });
}

QCoro::Task<bool> SentNudgesDao::wasSent(const QString& kind, const QString& subject,
                                         const QDateTime& day) const {
    const SentNudgesTable& sent = db_.sentNudges();
    return db_.run([&sent, kind, subject, day = localDayOf(day)](SqlConnection& c) {
        return !c.select(sent)
                    .where(sent.kind == kind && sent.subject == subject && sent.day == day)
                    .limit(1)
                    .get()
                    .empty();
    });
}

QCoro::Task<void> SentNudgesDao::pruneBefore(const QDateTime& day) const {
    const SentNudgesTable& sent = db_.sentNudges();
    return db_.run([&sent, day = localDayOf(day)](SqlConnection& c) { c.deleteWhere(sent, sent.day < day); });
}

} // namespace orvel
