#include "app/core/database/daos/spaces_dao.h"

#include "app/core/database/app_database.h"

namespace orvel {

SpacesDao& AppDatabase::spacesDao() const {
    return daoOf<SpacesDao>();
}

SpacesDao::SpacesDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::vector<Space>> SpacesDao::getAllSpaces() const {
    const SpacesTable& spaces = db_.spaces();
    return db_.run(
        [&spaces](SqlConnection& c) { return c.select(spaces).orderBy({spaces.sortOrder.asc()}).get(); });
}

Stream<std::vector<Space>> SpacesDao::watchAllSpaces() const {
    const SpacesTable& spaces = db_.spaces();
    return db_.watch(
        [&spaces](SqlConnection& c) { return c.select(spaces).orderBy({spaces.sortOrder.asc()}).get(); });
}

Stream<std::vector<SpaceWithCount>> SpacesDao::watchSpacesWithCounts() const {
    return db_.watch([](SqlConnection& c) {
        std::vector<SpaceWithCount> out;
        for (const SqlRow& row : c.query(QStringLiteral(
                 "SELECT s.id, s.name, s.color, COUNT(p.id) AS project_count FROM spaces s "
                 "LEFT JOIN projects p ON p.space_id = s.id GROUP BY s.id ORDER BY s.sort_order")))
            out.push_back({row.text(u"id"), row.text(u"name"), row.textOrNull(u"color"),
                           row.integer(u"project_count")});
        return out;
    });
}

} // namespace orvel
