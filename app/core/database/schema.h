#pragma once

#include "app/core/database/sql/sql_connection.h"
#include "app/core/database/sql/sql_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orvel {

struct IndexDescription;

// The schema of the current version, as the table descriptions define it: the 28 table schemas in
// creation order, and the two indexes.
const std::vector<const TableSchema*>& schemaTables();
const std::vector<IndexDescription>& schemaIndexes();
const TableSchema& schemaTable(const QString& name);
// Indexes the app's queries need beyond the versioned schema: created on every open with IF NOT EXISTS
// after the upgrade chain, so the schema version does not move and an older app reading the file
// simply ignores them. time_entries_task_id, time_entries_started_at, tasks_parent_task_id,
// tasks_project_id, tasks_scheduled_date, and the partial tasks_open_sort_order, tasks_done_completed_at and
// time_entries_running.
const std::vector<IndexDescription>& queryIndexes();
void ensureQueryIndexes(SqlConnection& connection);
// Switches the file to write-ahead logging (it stays so; the "-wal" and "-shm" files sit beside it).
void useWriteAheadLog(SqlConnection& connection);

// An FTS5 index over a content table, kept in step by three triggers.
struct FullTextTable {
    QString name;         // notes_fts
    QString contentTable; // notes
    QStringList columns;  // the indexed columns, in order

    QString createStatement() const;
    // The insert, update and delete triggers: names and statements, in that order.
    QStringList triggerNames() const;
    QStringList triggerStatements() const;
};
// notes_fts, tasks_fts, articles_fts.
const std::vector<FullTextTable>& fullTextTables();

// A file written by a newer version of the app: it is left as it is.
class SchemaTooNewError : public DatabaseError {
public:
    SchemaTooNewError(int fileVersion, int knownVersion);
    int fileVersion() const { return fileVersion_; }

private:
    int fileVersion_;
};

// Brings the file to the current schema version, then switches it to write-ahead logging, adds the
// query indexes it lacks and turns foreign-key enforcement on: a new file is created, an older one
// upgraded, a current one left alone (no DDL at all). Creation and upgrade each run as one
// transaction, so a failure leaves the file as it was. A newer file is refused and left as it was.
void bringSchemaUpToDate(SqlConnection& connection);

// The parts, run inside the caller's transaction.
void createSchema(SqlConnection& connection);
void upgradeSchema(SqlConnection& connection, int fromVersion);
// Creates whichever full-text table or trigger is missing, and rebuilds an index it had to make, so
// rows written before it existed are found.
void ensureFullText(SqlConnection& connection);

void enableForeignKeys(SqlConnection& connection);
void createFtsTables(SqlConnection& connection);   // notes_fts, tasks_fts
void createFtsTriggers(SqlConnection& connection); // their six triggers
void createArticlesFts(SqlConnection& connection); // articles_fts and its three triggers
bool tableHasColumn(SqlConnection& connection, const QString& table, const QString& column);
void migrateProjectGithubRepositoriesToHost(SqlConnection& connection);
// Rebuilds a table with its current definition, keeping its rows (copied by column name), triggers
// and indexes. Foreign keys must be off, which the upgrade sees to.
void rebuildTable(SqlConnection& connection, const TableSchema& table);

// Called with the number of every upgrade step about to run; tests use it to watch the chain and to
// make a step fail. Not for production use.
void setSchemaUpgradeObserver(std::function<void(int step)> observer);
std::function<void(int)>& schemaUpgradeObserver();

} // namespace orvel
