#include "app/core/database/daos/day_reflections_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/time/local_day.h"

namespace orvel {

DayReflectionsDao& AppDatabase::dayReflectionsDao() const {
    return daoOf<DayReflectionsDao>();
}

DayReflectionsDao::DayReflectionsDao(AppDatabase& db) : db_(db) {}

Stream<std::optional<DayReflection>> DayReflectionsDao::watchForDate(const QDateTime& date) const {
    const DayReflectionsTable& reflections = db_.dayReflections();
    return db_.watch([&reflections, day = localDayOf(date)](SqlConnection& c) {
        return c.select(reflections).where(reflections.date == day).getSingleOrNull();
    });
}

QCoro::Task<void> DayReflectionsDao::setWhatMattered(const QDateTime& date, const QString& text) const {
    const DayReflectionsTable& reflections = db_.dayReflections();
    const QDateTime day = localDayOf(date);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return db_.run(
            [&reflections, day](SqlConnection& c) { c.deleteWhere(reflections, reflections.date == day); });
    auto row = DayReflectionsCompanion::insert(day);
    row.whatMattered = trimmed;
    row.updatedAt = QDateTime::currentDateTime();
    // created_at is absent: the insert gives it now, the update leaves the stored one.
    return db_.run([&reflections, row = std::move(row)](SqlConnection& c) { c.upsert(reflections, row); });
}

} // namespace orvel
