#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Named tags, shared by notes and tasks; names are unique as stored (case-sensitive).
struct Tag {
    QString id;
    QString name;
    std::optional<QString> color;
    ORVEL_ROW_RECORD(Tag);
};
size_t qHash(const Tag& row, size_t seed = 0);

struct TagsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> name;
    ColumnValue<QString> color;
    ORVEL_COMPANION_RECORD(TagsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TagsCompanion insert(const QString& name);
};

class TagsTable final : public Table<TagsTable, Tag, TagsCompanion> {
public:
    explicit TagsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> name{this, "name"};
    Column<QString> color{this, "color"};
};

} // namespace orvel
