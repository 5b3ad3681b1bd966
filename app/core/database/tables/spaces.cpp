#include "app/core/database/tables/spaces.h"

namespace orvel {

const TableSchema& SpacesTable::tableSchema() {
    static const TableSchema schema =
        makeTableSchema<Space, void>(QStringLiteral("spaces"), QStringLiteral("Space"), QStringLiteral(""),
                                     {
                                         column<&Space::id>("id").byGenId(),
                                         column<&Space::name>("name"),
                                         column<&Space::description>("description"),
                                         column<&Space::color>("color"),
                                         column<&Space::icon>("icon"),
                                         column<&Space::sortOrder>("sort_order"),
                                         column<&Space::createdAt>("created_at").byNow(),
                                         column<&Space::updatedAt>("updated_at").byNow(),
                                     },
                                     {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Space, SpacesTable)

} // namespace orvel
