#include "app/core/database/daos/day_plan_dismissals_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/day_plan_dismissals.h"
#include "app/core/time/local_day.h"

namespace orvel {

DayPlanDismissalsDao& AppDatabase::dayPlanDismissalsDao() const {
    return daoOf<DayPlanDismissalsDao>();
}

namespace {
QSet<QString> dismissedTaskIds(SqlConnection& c, const DayPlanDismissalsTable& dismissals,
                               const QDateTime& day) {
    QSet<QString> ids;
    for (const DayPlanDismissal& row : c.select(dismissals).where(dismissals.day == day).get())
        ids.insert(row.taskId);
    return ids;
}
} // namespace

DayPlanDismissalsDao::DayPlanDismissalsDao(AppDatabase& db) : db_(db) {}

Stream<QSet<QString>> DayPlanDismissalsDao::watchDismissedOn(const QDateTime& day) const {
    const DayPlanDismissalsTable& dismissals = db_.dayPlanDismissals();
    return db_.watch([&dismissals, day = localDayOf(day)](SqlConnection& c) {
        return dismissedTaskIds(c, dismissals, day);
    });
}

QCoro::Task<QSet<QString>> DayPlanDismissalsDao::dismissedOn(const QDateTime& day) const {
    const DayPlanDismissalsTable& dismissals = db_.dayPlanDismissals();
    return db_.run([&dismissals, day = localDayOf(day)](SqlConnection& c) {
        return dismissedTaskIds(c, dismissals, day);
    });
}

QCoro::Task<void> DayPlanDismissalsDao::dismiss(const std::vector<QString>& taskIds,
                                                const QDateTime& day) const {
    const DayPlanDismissalsTable& dismissals = db_.dayPlanDismissals();
    const QDateTime dayValue = localDayOf(day);
    std::vector<DayPlanDismissalsCompanion> rows;
    QSet<QString> seen;
    for (const QString& id : taskIds) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        rows.push_back(DayPlanDismissalsCompanion::insert(id, dayValue));
    }
    return db_.run([&dismissals, rows = std::move(rows)](SqlConnection& c) {
        if (!rows.empty()) c.insertAll(dismissals, rows, InsertMode::insertOrIgnore);
    });
}

QCoro::Task<void> DayPlanDismissalsDao::pruneBefore(const QDateTime& day) const {
    const DayPlanDismissalsTable& dismissals = db_.dayPlanDismissals();
    return db_.run([&dismissals, day = localDayOf(day)](SqlConnection& c) {
        c.deleteWhere(dismissals, dismissals.day < day);
    });
}

} // namespace orvel
