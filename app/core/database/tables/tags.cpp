#include "app/core/database/tables/tags.h"

namespace orvel {

const TableSchema& TagsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Tag, TagsCompanion>(
        QStringLiteral("tags"), QStringLiteral("Tag"), QStringLiteral("TagsCompanion"),
        {
            column<&Tag::id, &TagsCompanion::id>("id").byGenId(),
            column<&Tag::name, &TagsCompanion::name>("name").unique(),
            column<&Tag::color, &TagsCompanion::color>("color"),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Tag, TagsTable)
ORVEL_DEFINE_COMPANION_RECORD(TagsCompanion, TagsTable)

TagsCompanion TagsCompanion::insert(const QString& name) {
    TagsCompanion companion;
    companion.name = name;
    return companion;
}

} // namespace orvel
