#pragma once

#include "app/core/database/app_database.h"
#include "app/core/report/untracked_gaps.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <memory>
#include <qcoro/qcorotask.h>

// The user's answer to an untracked gap: extend the meeting before it, log it to the task before it, log
// the span the activity samples point at, or leave it. Every answer ends by dismissing the gap, and the
// write and the dismissal are one transaction, so a gap is never logged twice.

namespace orvel {

class UntrackedGapBackfill {
public:
    explicit UntrackedGapBackfill(std::shared_ptr<AppDatabase> db);

    // Fills the gap as `kind` says: a single meeting before it now lasts until the gap's end, a recurring
    // one gets a project entry over the gap; the task before it gets an entry over the gap. Fails with
    // ArgumentError ("kind", "nothing to backfill for gap") when the gap has nothing of that kind before
    // it, writing nothing.
    QCoro::Task<void> accept(const QDateTime& day, const UntrackedGap& gap, GapKind kind) const;
    // Logs the focus span (not the whole gap) to the task or project the activity points at, and dismisses
    // the whole gap. Fails with ArgumentError ("gap", "no activity to log") without a focus and a target.
    QCoro::Task<void> acceptActivity(const QDateTime& day, const UntrackedGap& gap) const;
    // Only the dismissal.
    QCoro::Task<void> leave(const QDateTime& day, const UntrackedGap& gap) const;

private:
    std::shared_ptr<AppDatabase> db_;
};

extern const Provider<std::shared_ptr<UntrackedGapBackfill>> untrackedGapBackfillProvider;

} // namespace orvel
