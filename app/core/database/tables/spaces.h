#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Groups of projects. Read only: nothing in the app writes them.
struct Space {
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> color;
    std::optional<QString> icon;
    std::optional<qint64> sortOrder;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(Space);
};
size_t qHash(const Space& row, size_t seed = 0);

class SpacesTable final : public Table<SpacesTable, Space> {
public:
    explicit SpacesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> name{this, "name"};
    Column<QString> description{this, "description"};
    Column<QString> color{this, "color"};
    Column<QString> icon{this, "icon"};
    Column<qint64> sortOrder{this, "sort_order"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
