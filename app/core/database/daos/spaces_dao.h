#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/spaces.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// A space with the number of projects in it.
struct SpaceWithCount {
    QString id;
    QString name;
    std::optional<QString> color;
    qint64 projectCount = 0;
    bool operator==(const SpaceWithCount&) const = default;
};

// Spaces, the groups of projects. Nothing in the app writes them.
class SpacesDao {
public:
    explicit SpacesDao(AppDatabase& db);

    // By sort order (spaces without one first).
    QCoro::Task<std::vector<Space>> getAllSpaces() const;
    Stream<std::vector<Space>> watchAllSpaces() const;
    // Every space, an empty one with 0; re-emits when spaces or projects change.
    Stream<std::vector<SpaceWithCount>> watchSpacesWithCounts() const;

private:
    AppDatabase& db_;
};

} // namespace orvel
