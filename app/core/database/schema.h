#pragma once

#include "app/core/database/sql/sql_connection.h"

#include <QString>
#include <vector>

namespace orvel {

struct IndexDescription;

// The schema of the current version, as the table descriptions define it: the 28 table schemas in
// creation order, and the two indexes.
const std::vector<const TableSchema*>& schemaTables();
const std::vector<IndexDescription>& schemaIndexes();

// Creates the schema in a new file, or upgrades an older one, and turns foreign-key enforcement on.
void bringSchemaUpToDate(SqlConnection& connection);

} // namespace orvel
