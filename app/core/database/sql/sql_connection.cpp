#include "app/core/database/sql/sql_connection.h"

#include "app/core/database/gen_id.h"
#include "app/core/database/sql/connection_settings.h"

#include <QStringList>
#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace orvel {

struct SqlConnection::Statement {
    sqlite3_stmt* stmt = nullptr;
    QString sql;
    std::shared_ptr<const SqlHeader> header;
    QSet<QString> reads;
    QSet<QString> writes; // the statement's own targets, not those of its triggers
    bool changesSchema = false;
    bool isDml = false; // INSERT, UPDATE or DELETE, whose change count execute() reports
    quint64 notedInGeneration = 0;
};

namespace {
constexpr size_t maxCachedStatements = 256;

// The full-text tables and their shadow tables follow the FTS5 naming: a name ending in "_fts", or
// that followed by one of FTS5's suffixes. Their changes mirror the content tables', so live queries
// never hear of them.
bool isFullTextTable(const char* name) {
    const size_t n = std::strlen(name);
    auto endsWith = [&](const char* suffix) {
        const size_t m = std::strlen(suffix);
        return n >= m && std::memcmp(name + n - m, suffix, m) == 0;
    };
    return endsWith("_fts") || endsWith("_fts_data") || endsWith("_fts_idx") || endsWith("_fts_content") ||
           endsWith("_fts_docsize") || endsWith("_fts_config");
}

void bindValue(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                sqlite3_bind_null(stmt, index);
            } else if constexpr (std::is_same_v<V, qint64>) {
                sqlite3_bind_int64(stmt, index, v);
            } else if constexpr (std::is_same_v<V, double>) {
                sqlite3_bind_double(stmt, index, v);
            } else if constexpr (std::is_same_v<V, QString>) {
                const QByteArray utf8 = v.toUtf8();
                sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                    SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                sqlite3_bind_blob64(stmt, index, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
            }
        },
        value.storage());
}

SqlValue columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return SqlValue(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return SqlValue(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return SqlValue(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return SqlValue(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return {};
    }
}

// Resets a statement after use, whatever happened, so its cached copy is ready again.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
struct CountWhileAlive {
    int& count;
    explicit CountWhileAlive(int& c) : count(++c) {}
    ~CountWhileAlive() { --count; }
    CountWhileAlive(const CountWhileAlive&) = delete;
    CountWhileAlive& operator=(const CountWhileAlive&) = delete;
};
} // namespace

quint64 SqlText::nextKey() {
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection() {
    close();
}

void SqlConnection::open(const QString& path, OpenMode mode) {
    close();
    sqlite3* db = nullptr;
    const int access =
        mode == OpenMode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        throw SqlError(code, QStringLiteral("Could not open %1: %2").arg(path, message), {}, systemError);
    }
    db_ = db;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_update_hook(db_, &SqlConnection::onUpdate, this);
    sqlite3_commit_hook(db_, &SqlConnection::onCommit, this);
    sqlite3_rollback_hook(db_, &SqlConnection::onRollback, this);
    applySpeedSettings(db_);
    try {
        // Builds differ in these defaults: foreign keys are enforced, and INSERT OR REPLACE runs the
        // delete triggers that keep the full-text tables in step.
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        execute(QStringLiteral("PRAGMA recursive_triggers = ON"));
        // Views and triggers of a file from elsewhere must not call functions with side effects.
        if (mode == OpenMode::readOnly) execute(QStringLiteral("PRAGMA trusted_schema = OFF"));
    } catch (...) {
        close();
        throw;
    }
}

namespace {

// Reads go through a map of the file's first 256 MiB: set at open, and again after a release.
constexpr char connectionMapPragma[] = "PRAGMA mmap_size = 268435456";

} // namespace

void applySpeedSettings(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA synchronous = FULL; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_exec(db, connectionMapPragma, nullptr, nullptr, nullptr);
}

void releaseConnectionMemory(sqlite3* db) {
    if (!db) return;
    sqlite3_db_release_memory(db);
    // A new size for the map unmaps the file, and the old size maps it again untouched. Every page a read
    // ever faulted in (and its neighbours, which the kernel maps along) otherwise stays resident for as
    // long as the connection lives.
    sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(db, connectionMapPragma, nullptr, nullptr, nullptr);
}

void SqlConnection::close() {
    clearStatementCache();
    insertSql_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    transactionDepth_ = 0;
    pending_.clear();
    committed_.clear();
    lastHookTable_.clear();
}

void SqlConnection::clearStatementCache() {
    for (auto& [sql, st] : statements_)
        sqlite3_finalize(st->stmt);
    keyed_.clear();
    statements_.clear();
    clearCachePending_ = false;
}

void SqlConnection::fail(int rc, const QString& sql) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw SqlError(code ? code : rc, message, sql, db_ ? sqlite3_system_errno(db_) : 0);
}

SqlConnection::Statement& SqlConnection::prepare(const QString& sql) {
    if (!db_) throw DatabaseClosedError();
    if (clearCachePending_ || statements_.size() >= maxCachedStatements) clearStatementCache();
    // A statement started while rows are handed out could reset or finalize the one being read.
    if (readingRows_)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("No statement can run while rows are being read."), sql);
    if (auto it = statements_.find(sql); it != statements_.end()) {
        if (tracking_) trackedReads_.unite(it->second->reads);
        return *it->second;
    }
    auto st = std::make_unique<Statement>();
    st->sql = sql;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    preparing_ = st.get();
    sqlite3_set_authorizer(db_, &SqlConnection::authorize, this);
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &st->stmt, &tail);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    preparing_ = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st->stmt);
        fail(rc, sql);
    }
    if (!st->stmt) throw SqlError(SQLITE_MISUSE, QStringLiteral("The statement is empty."), sql);
    if (tail && *tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(st->stmt);
        throw SqlError(SQLITE_MISUSE, QStringLiteral("Only one statement can run at a time."), sql);
    }
    if (tracking_) trackedReads_.unite(st->reads);
    auto& ref = *st;
    statements_.emplace(sql, std::move(st));
    return ref;
}

SqlConnection::Statement& SqlConnection::prepare(const SqlText& sql) {
    // A hit skips the text entirely; every other case (a cache about to be cleared, a statement refused
    // while rows are read, a first use) takes the text's own way, which also files it under the key.
    if (db_ && !clearCachePending_ && !readingRows_)
        if (const auto it = keyed_.find(sql.key()); it != keyed_.end()) {
            if (tracking_) trackedReads_.unite(it->second->reads);
            return *it->second;
        }
    Statement& st = prepare(sql.sql());
    keyed_.insert_or_assign(sql.key(), &st);
    return st;
}

int SqlConnection::authorize(void* self, int action, const char* a, const char*, const char*,
                             const char* trigger) {
    Statement* st = static_cast<SqlConnection*>(self)->preparing_;
    if (!st) return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
        if (a && !trigger) st->reads.insert(QString::fromUtf8(a));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!trigger) st->isDml = true;
        if (a && !trigger && !isFullTextTable(a) && std::strncmp(a, "sqlite_", 7) != 0)
            st->writes.insert(QString::fromUtf8(a));
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        st->changesSchema = true;
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void SqlConnection::bindAll(Statement& st, const SqlValue* args, size_t count) {
    const int expected = sqlite3_bind_parameter_count(st.stmt);
    if (expected < 0 || size_t(expected) != count)
        throw SqlError(
            SQLITE_RANGE,
            QStringLiteral("The statement takes %1 values but was given %2.").arg(expected).arg(count),
            st.sql);
    for (int i = 0; i < expected; ++i)
        bindValue(st.stmt, i + 1, args[i]);
}

void SqlConnection::step(Statement& st, SqlRows* rows, const std::function<void(const SqlRow&)>* each) {
    ResetOnExit reset{st.stmt};
    const int columns = sqlite3_column_count(st.stmt);
    if (columns > 0 && (!st.header || st.header->names().size() != columns)) {
        QStringList names;
        for (int i = 0; i < columns; ++i)
            names << QString::fromUtf8(sqlite3_column_name(st.stmt, i));
        st.header = std::make_shared<const SqlHeader>(std::move(names));
    }
    std::vector<SqlValue> values;
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_ROW) {
            if (!rows && !each) continue;
            values.clear();
            values.reserve(size_t(columns));
            for (int i = 0; i < columns; ++i)
                values.push_back(columnValue(st.stmt, i));
            if (rows) {
                rows->emplace_back(st.header, std::move(values));
                values = {};
            } else {
                // One row's storage serves them all.
                SqlRow row(st.header, std::move(values));
                {
                    const CountWhileAlive reading{readingRows_};
                    (*each)(row);
                }
                values = std::move(row).takeValues();
            }
            continue;
        }
        if (rc == SQLITE_DONE) break;
        fail(rc, st.sql);
    }
    if (st.changesSchema) clearCachePending_ = true;
    // Deleting every row of a table without triggers skips the update hook, so the statement's own
    // target counts as changed whenever it changed rows.
    if (!st.writes.isEmpty() && sqlite3_changes64(db_) > 0) {
        const bool autocommit = sqlite3_get_autocommit(db_) != 0;
        // In a bulk write the same statement runs again and again; note its targets once per transaction.
        if (autocommit || st.notedInGeneration != changeGeneration_) {
            (autocommit ? committed_ : pending_).unite(st.writes);
            st.notedInGeneration = changeGeneration_;
        }
    }
}

int SqlConnection::execute(const QString& sql, const SqlArgs& args) {
    Statement& st = prepare(sql);
    bindAll(st, args);
    step(st, nullptr);
    return st.isDml ? int(sqlite3_changes64(db_)) : 0;
}

SqlRows SqlConnection::query(const QString& sql, const SqlArgs& args) {
    Statement& st = prepare(sql);
    bindAll(st, args);
    SqlRows rows;
    step(st, &rows);
    return rows;
}

SqlRow SqlConnection::querySingle(const QString& sql, const SqlArgs& args) {
    SqlRows rows = query(sql, args);
    if (rows.size() != 1)
        throw RowCountError(QStringLiteral("Expected exactly one row, found %1.").arg(rows.size()));
    return std::move(rows.front());
}

std::optional<SqlRow> SqlConnection::querySingleOrNull(const QString& sql, const SqlArgs& args) {
    SqlRows rows = query(sql, args);
    if (rows.size() > 1)
        throw RowCountError(QStringLiteral("Expected at most one row, found %1.").arg(rows.size()));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

SqlRows SqlConnection::query(const Select& select) {
    return query(select.sql(), select.args());
}

void SqlConnection::eachRow(const Select& select, const std::function<void(const SqlRow&)>& f) {
    eachRow(select.sql(), select.args(), f);
}

void SqlConnection::eachRow(const QString& sql, const SqlArgs& args,
                            const std::function<void(const SqlRow&)>& f) {
    Statement& st = prepare(sql);
    bindAll(st, args);
    step(st, nullptr, &f);
}

int SqlConnection::execute(const SqlText& sql, const SqlArgs& args) {
    Statement& st = prepare(sql);
    bindAll(st, args);
    step(st, nullptr);
    return st.isDml ? int(sqlite3_changes64(db_)) : 0;
}

void SqlConnection::eachRow(const SqlText& sql, const SqlArgs& args,
                            const std::function<void(const SqlRow&)>& f) {
    Statement& st = prepare(sql);
    bindAll(st, args);
    step(st, nullptr, &f);
}

bool SqlConnection::readByKey(const TableBase& table, const SqlValue* key, size_t count, void* row) {
    Q_ASSERT_X(!table.schema().primaryKey.empty(), "SqlConnection::selectByKey", "the table has a key");
    Statement& st = prepare(table.keySelect());
    bindAll(st, key, count);
    // One pointer in the capture, so the function keeps it in place rather than on the heap.
    struct Reading {
        const TableBase* table;
        void* row;
        size_t found;
    } reading{&table, row, 0};
    const std::function<void(const SqlRow&)> read = [r = &reading](const SqlRow& result) {
        if (r->found++ == 0) r->table->readRow(r->row, result, {});
    };
    step(st, nullptr, &read);
    if (reading.found > 1)
        throw RowCountError(QStringLiteral("Expected at most one row, found %1.").arg(reading.found));
    return reading.found == 1;
}

void SqlConnection::executeScript(const QString& sql) {
    if (!db_) throw DatabaseClosedError();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    clearCachePending_ = true;
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqlError(sqlite3_extended_errcode(db_), message, sql);
    }
}

qint64 SqlConnection::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqlConnection::userVersion() {
    return int(querySingle(QStringLiteral("PRAGMA user_version")).at(0).toInteger());
}

void SqlConnection::setUserVersion(int version) {
    // PRAGMA takes no parameters; the version is a number this code chose.
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// ---- Writes -------------------------------------------------------------------------------------

qint64 SqlConnection::insertCells(const TableBase& table, ColumnCells cells, const ColumnValue<qint64>* rowid,
                                  InsertMode mode, const std::vector<ColumnRef>* upsertTarget,
                                  SqlRow* returning) {
    Q_ASSERT_X(!table.isAlias(), "SqlConnection::insert", "writes go to the table, not to an alias");
    const TableSchema& schema = table.schema();
    validateCells(schema, cells, true, rowid);

    // Client defaults of absent columns; "now" is read once, so created_at and updated_at agree.
    Q_ASSERT_X(cells.size() <= 64, "SqlConnection::insert", "a table has at most 64 columns");
    quint64 present = 0, written = 0;
    std::optional<QDateTime> now;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]) present |= quint64(1) << i;
        if (!cells[i]) {
            switch (schema.columns[i].clientDefault) {
            case ClientDefault::genId:
                cells[i] = Cell(genId());
                break;
            case ClientDefault::now:
                // Only the instant is stored; a UTC value converts to seconds without a time-zone lookup.
                if (!now) now = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
                cells[i] = Cell(*now);
                break;
            case ClientDefault::none:
                break;
            }
        }
        if (cells[i]) written |= quint64(1) << i;
    }

    InsertKey key{&schema, int(mode), written, present, returning != nullptr, {}};
    if (upsertTarget)
        for (const auto& c : *upsertTarget)
            key.target.push_back(c.index());
    if (upsertTarget && upsertTarget->empty()) key.target.push_back(-1);
    auto cached = insertSql_.find(key);
    if (cached == insertSql_.end()) {
        QString sql;
        QStringList names, marks;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i]) continue;
            names << schema.quotedColumns[qsizetype(i)];
            marks << QStringLiteral("?");
        }
        switch (mode) {
        case InsertMode::insert:
            sql = QStringLiteral("INSERT INTO ");
            break;
        case InsertMode::insertOrIgnore:
            sql = QStringLiteral("INSERT OR IGNORE INTO ");
            break;
        case InsertMode::insertOrReplace:
            sql = QStringLiteral("INSERT OR REPLACE INTO ");
            break;
        }
        sql += schema.quotedName;
        sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                               : QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                     QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
        if (upsertTarget) {
            QStringList target, updates;
            if (upsertTarget->empty())
                for (int i : schema.primaryKey)
                    target << schema.quotedColumns[i];
            for (const auto& c : *upsertTarget)
                target << schema.quotedColumns[c.index()];
            for (size_t i = 0; i < cells.size(); ++i)
                if (present & (quint64(1) << i))
                    updates << schema.quotedColumns[qsizetype(i)] + QStringLiteral(" = excluded.") +
                                   schema.quotedColumns[qsizetype(i)];
            sql += QStringLiteral(" ON CONFLICT (") + target.join(QStringLiteral(", ")) +
                   QStringLiteral(") DO ");
            sql += updates.isEmpty() ? QStringLiteral("NOTHING")
                                     : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
        }
        if (returning)
            sql +=
                QStringLiteral(" RETURNING ") + QStringList(schema.quotedColumns).join(QStringLiteral(", "));
        else if (upsertTarget)
            sql += QStringLiteral(" RETURNING rowid");
        cached = insertSql_.emplace(std::move(key), std::move(sql)).first;
    }

    Statement& st = prepare(cached->second);
    int index = 1;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]) bindValue(st.stmt, index++, cellToSql(schema.columns[i], *cells[i]));
    if (returning) {
        *returning = SqlRow();
        const std::function<void(const SqlRow&)> keepRow = [returning](const SqlRow& r) { *returning = r; };
        step(st, nullptr, &keepRow);
        if (!returning->header()) throw RowCountError(QStringLiteral("The insert wrote no row to return."));
        return 0;
    }
    if (upsertTarget) {
        SqlRow row;
        const std::function<void(const SqlRow&)> keepRow = [&row](const SqlRow& r) { row = r; };
        step(st, nullptr, &keepRow);
        return row.header() ? row.at(0).toInteger() : 0;
    }
    step(st, nullptr);
    if (mode == InsertMode::insertOrIgnore && sqlite3_changes64(db_) == 0) return 0;
    return sqlite3_last_insert_rowid(db_);
}

int SqlConnection::updateCells(const TableBase& table, const ColumnCells& cells,
                               const ColumnValue<qint64>* rowid, const Expr* where) {
    Q_ASSERT_X(!table.isAlias(), "SqlConnection::update", "writes go to the table, not to an alias");
    const TableSchema& schema = table.schema();
    validateCells(schema, cells, false, rowid);
    Expr condition;
    if (where) {
        condition = *where;
    } else {
        for (int i : schema.primaryKey) {
            const auto& cell = cells[size_t(i)];
            if (!cell || std::holds_alternative<std::monostate>(*cell))
                throw InvalidDataError(QStringLiteral("Updating a %1 row by its key needs %2 present.")
                                           .arg(schema.name, schema.columns[size_t(i)].field));
            condition =
                condition && Expr(table.qualifiedColumn(i)).eq(cellToSql(schema.columns[size_t(i)], *cell));
        }
    }
    QStringList sets;
    SqlArgs args;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        sets << schema.quotedColumns[qsizetype(i)] + QStringLiteral(" = ?");
        args.push_back(cellToSql(schema.columns[i], *cells[i]));
    }
    if (sets.isEmpty()) return 0;
    QString sql = QStringLiteral("UPDATE ") + schema.quotedName + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
    if (!condition.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + condition.sql();
        args.insert(args.end(), condition.args().begin(), condition.args().end());
    }
    return execute(sql, args);
}

int SqlConnection::deleteWhere(const TableBase& table, const Expr& where) {
    if (where.isEmpty())
        throw InvalidDataError(QStringLiteral("A delete needs a condition; use deleteAll to empty a table."));
    return execute(QStringLiteral("DELETE FROM ") + table.schema().quotedName + QStringLiteral(" WHERE ") +
                       where.sql(),
                   where.args());
}

int SqlConnection::deleteAll(const TableBase& table) {
    return execute(QStringLiteral("DELETE FROM ") + table.schema().quotedName);
}

// ---- Change tracking ----------------------------------------------------------------------------

void SqlConnection::beginReadTracking() {
    tracking_ = true;
    trackedReads_.clear();
}

QSet<QString> SqlConnection::endReadTracking() {
    tracking_ = false;
    return std::exchange(trackedReads_, {});
}

QSet<QString> SqlConnection::takeCommittedChanges() {
    return std::exchange(committed_, {});
}

bool SqlConnection::isAutocommit() const {
    return !db_ || sqlite3_get_autocommit(db_) != 0;
}

bool SqlConnection::rollbackOpenTransaction() {
    if (isAutocommit()) return false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionDepth_ = 0;
    return true;
}

void SqlConnection::onUpdate(void* self, int, const char*, const char* table, long long) {
    static_cast<SqlConnection*>(self)->noteChange(table);
}

void SqlConnection::noteChange(const char* table) {
    // Bulk writes report the same table row after row; skip the set lookup for repeats.
    if (lastHookTable_ == table) return;
    lastHookTable_ = table;
    if (isFullTextTable(table) || std::strncmp(table, "sqlite_", 7) == 0) return;
    pending_.insert(QString::fromUtf8(table));
}

int SqlConnection::onCommit(void* self) {
    auto* c = static_cast<SqlConnection*>(self);
    c->committed_.unite(c->pending_);
    c->pending_.clear();
    c->lastHookTable_.clear();
    ++c->changeGeneration_;
    return 0;
}

void SqlConnection::onRollback(void* self) {
    auto* c = static_cast<SqlConnection*>(self);
    c->pending_.clear();
    c->lastHookTable_.clear();
    ++c->changeGeneration_;
}

// ---- Transactions -------------------------------------------------------------------------------

SqlTransaction::SqlTransaction(SqlConnection& connection)
    : c_(connection), level_(connection.transactionDepth_) {
    if (level_ == 0)
        c_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        c_.execute(QStringLiteral("SAVEPOINT nested_%1").arg(level_));
    ++c_.transactionDepth_;
}

SqlTransaction::~SqlTransaction() {
    if (!done_) rollback();
}

void SqlTransaction::commit() {
    if (done_) return;
    try {
        if (level_ == 0)
            c_.execute(QStringLiteral("COMMIT"));
        else
            c_.execute(QStringLiteral("RELEASE nested_%1").arg(level_));
    } catch (...) {
        rollback();
        throw;
    }
    done_ = true;
    c_.transactionDepth_ = level_;
}

void SqlTransaction::rollback() noexcept {
    done_ = true;
    c_.transactionDepth_ = level_;
    if (!c_.db_) return;
    if (level_ == 0) {
        if (!sqlite3_get_autocommit(c_.db_)) sqlite3_exec(c_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const QByteArray name = "nested_" + QByteArray::number(level_);
    sqlite3_exec(c_.db_, ("ROLLBACK TO " + name + "; RELEASE " + name).constData(), nullptr, nullptr,
                 nullptr);
}

} // namespace orvel
