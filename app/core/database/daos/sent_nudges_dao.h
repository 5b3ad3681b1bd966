#pragma once

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

namespace orvel {

class AppDatabase;

// Which nudge went out about what on which day, so each is sent at most once. The kind and subject
// texts are the caller's; days are compared by their local date.
class SentNudgesDao {
public:
    explicit SentNudgesDao(AppDatabase& db);

    // Records the nudge; a second record for the same kind, subject and day keeps the first time.
    QCoro::Task<void> recordSent(const QString& kind, const QString& subject, const QDateTime& day,
                                 const QDateTime& sentAt) const;
    QCoro::Task<bool> wasSent(const QString& kind, const QString& subject, const QDateTime& day) const;
    // Deletes the rows of local days before `day`'s.
    QCoro::Task<void> pruneBefore(const QDateTime& day) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
