#pragma once

#include "app/core/async/stream.h"

#include <QDateTime>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;
class SqlConnection;

// A stretch of untracked time, as local date-times.
struct DismissedGap {
    QDateTime start;
    QDateTime end;
    bool operator==(const DismissedGap&) const = default;
};

// The untracked gaps the user dismissed in the replay of a day. A gap is known by its two instants:
// dismissing the same stretch again, on whatever day, changes nothing.
class UntrackedGapDismissalsDao {
public:
    explicit UntrackedGapDismissalsDao(AppDatabase& db);

    // The gaps dismissed on the local day of `day`, earliest start first.
    Stream<std::vector<DismissedGap>> watchDismissedOn(const QDateTime& day) const;
    QCoro::Task<void> dismiss(const QDateTime& day, const DismissedGap& gap) const;
    // The same, for AppDatabase::transaction (database worker only).
    void dismiss(SqlConnection& c, const QDateTime& day, const DismissedGap& gap) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
