#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/day_reflections.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class AppDatabase;

// The short reflection of a day on what mattered, one per local date.
class DayReflectionsDao {
public:
    explicit DayReflectionsDao(AppDatabase& db);

    // The reflection of the local day of `date`, or none.
    Stream<std::optional<DayReflection>> watchForDate(const QDateTime& date) const;
    // Stores the text without its surrounding white space; a text with nothing else deletes the
    // day's reflection. An existing reflection keeps its created_at.
    QCoro::Task<void> setWhatMattered(const QDateTime& date, const QString& text) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
