#include "app/core/database/tables/day_reflections.h"

namespace orvel {

const TableSchema& DayReflectionsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<DayReflection, DayReflectionsCompanion>(
        QStringLiteral("day_reflections"), QStringLiteral("DayReflection"),
        QStringLiteral("DayReflectionsCompanion"),
        {
            column<&DayReflection::date, &DayReflectionsCompanion::date>("date"),
            column<&DayReflection::whatMattered, &DayReflectionsCompanion::whatMattered>("what_mattered")
                .defaultsTo(""),
            column<&DayReflection::createdAt, &DayReflectionsCompanion::createdAt>("created_at").byNow(),
            column<&DayReflection::updatedAt, &DayReflectionsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("date")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(DayReflection, DayReflectionsTable)
ORVEL_DEFINE_COMPANION_RECORD(DayReflectionsCompanion, DayReflectionsTable)

DayReflectionsCompanion DayReflectionsCompanion::insert(const QDateTime& date) {
    DayReflectionsCompanion companion;
    companion.date = date;
    return companion;
}

} // namespace orvel
