#include "app/core/database/daos/untracked_gap_dismissals_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/untracked_gap_dismissals.h"
#include "app/core/time/local_day.h"

namespace orvel {

UntrackedGapDismissalsDao& AppDatabase::untrackedGapDismissalsDao() const {
    return daoOf<UntrackedGapDismissalsDao>();
}

UntrackedGapDismissalsDao::UntrackedGapDismissalsDao(AppDatabase& db) : db_(db) {}

Stream<std::vector<DismissedGap>> UntrackedGapDismissalsDao::watchDismissedOn(const QDateTime& day) const {
    const UntrackedGapDismissalsTable& gaps = db_.untrackedGapDismissals();
    return db_.watch([&gaps, day = localDayOf(day)](SqlConnection& c) {
        std::vector<DismissedGap> out;
        for (const UntrackedGapDismissal& row :
             c.select(gaps).where(gaps.day == day).orderBy({gaps.gapStart.asc()}).get())
            out.push_back({row.gapStart, row.gapEnd});
        return out;
    });
}

void UntrackedGapDismissalsDao::dismiss(SqlConnection& c, const QDateTime& day,
                                        const DismissedGap& gap) const {
    c.insert(db_.untrackedGapDismissals(),
             UntrackedGapDismissalsCompanion::insert(localDayOf(day), gap.start, gap.end),
             InsertMode::insertOrIgnore);
}

QCoro::Task<void> UntrackedGapDismissalsDao::dismiss(const QDateTime& day, const DismissedGap& gap) const {
    const UntrackedGapDismissalsTable& gaps = db_.untrackedGapDismissals();
    auto row = UntrackedGapDismissalsCompanion::insert(localDayOf(day), gap.start, gap.end);
    return db_.run(
        [&gaps, row = std::move(row)](SqlConnection& c) { c.insert(gaps, row, InsertMode::insertOrIgnore); });
}

} // namespace orvel
