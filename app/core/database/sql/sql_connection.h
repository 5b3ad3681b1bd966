#pragma once

#include "app/core/database/sql/select.h"
#include "app/core/database/sql/sql_error.h"
#include "app/core/database/sql/sql_row.h"
#include "app/core/database/sql/sql_text.h"
#include "app/core/database/sql/table.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvel {

enum class InsertMode { insert, insertOrIgnore, insertOrReplace };

template <typename TableT> class TableQuery;

// Gives back the room a read's rows grew into but do not use. A live query's rows are kept for as long as
// a screen watches them, and a vector grown row by row holds up to as much again unused; a small read is
// left as it is, as its copy would save next to nothing.
template <typename T> void dropSpareRoom(std::vector<T>& rows) {
    if ((rows.capacity() - rows.size()) * sizeof(T) >= 4096) rows.shrink_to_fit();
}

// The one SQLite connection, used only on the database's worker thread. Everything here is
// synchronous: data-access code runs on the worker inside SqlDatabase::run or ::transaction, so a
// write rule is plain code over this object.
//
// Statements are prepared once and cached by their text, or by the key of an SqlText built once; values
// are always bound parameters.
class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    enum class OpenMode { readWrite, readOnly };
    // Opens (creating it if needed) the file, with foreign keys and recursive triggers on. Read-only opens
    // an existing file only and refuses every write; it also trusts nothing in the file's schema
    // (trusted_schema off), for inspecting a copy that is not the live database.
    void open(const QString& path, OpenMode mode = OpenMode::readWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    // The raw handle, for what the layer does not cover. Statements run through it bypass the cache
    // and the change tracking of live queries.
    sqlite3* handle() const { return db_; }

    // ---- Hand-written statements (fixed SQL text, values as "?" parameters) ----
    // Runs one statement and returns the number of rows it changed.
    int execute(const QString& sql, const SqlArgs& args = {});
    SqlRows query(const QString& sql, const SqlArgs& args = {});
    // Exactly one row, or RowCountError.
    SqlRow querySingle(const QString& sql, const SqlArgs& args = {});
    // No row or one row; more than one raises RowCountError.
    std::optional<SqlRow> querySingleOrNull(const QString& sql, const SqlArgs& args = {});
    // Several statements without parameters (schema scripts); not cached.
    void executeScript(const QString& sql);
    qint64 lastInsertRowId() const;
    int userVersion();
    void setUserVersion(int version);

    // ---- Built statements ----
    SqlRows query(const Select& select);
    // Hands each result row to f as it is read, keeping no list of them: for reads that turn rows into
    // records. The row is only valid during the call, and f must not run the same statement again.
    void eachRow(const Select& select, const std::function<void(const SqlRow&)>& f);
    void eachRow(const QString& sql, const SqlArgs& args, const std::function<void(const SqlRow&)>& f);
    // The same for a text built once, whose prepared statement is found by its key.
    int execute(const SqlText& sql, const SqlArgs& args = {});
    void eachRow(const SqlText& sql, const SqlArgs& args, const std::function<void(const SqlRow&)>& f);
    // The row whose primary key equals key (its values in key order), or none: what
    // select(table).where(key == ...).getSingleOrNull() reads, through the table's statement built once.
    template <typename TableT>
    std::optional<typename TableT::Row> selectByKey(const TableT& table, const SqlValue& key) {
        return selectByKey(table, &key, 1);
    }
    template <typename TableT>
    std::optional<typename TableT::Row> selectByKey(const TableT& table, const SqlArgs& key) {
        return selectByKey(table, key.data(), key.size());
    }
    // c.select(tasks).where(tasks.status == TaskStatus::done).orderBy({tasks.sortOrder.asc()}).get()
    template <typename TableT> TableQuery<TableT> select(const TableT& table) {
        return TableQuery<TableT>(*this, table);
    }

    // ---- Writes through table descriptions ----
    // Inserts the companion's present columns plus the client defaults (ids, now) of its absent ones;
    // returns the new row's rowid (0 when an insert-or-ignore ignored it).
    template <typename TableT>
    qint64 insert(const TableT& table, const typename TableT::Companion& companion,
                  InsertMode mode = InsertMode::insert) {
        return insertCells(table, companionCells(table.schema(), &companion), &companion.rowid, mode, nullptr,
                           nullptr);
    }
    // Inserts and returns the row as stored (SQL defaults included).
    template <typename TableT>
    typename TableT::Row insertReturning(const TableT& table, const typename TableT::Companion& companion,
                                         InsertMode mode = InsertMode::insert) {
        SqlRow row;
        insertCells(table, companionCells(table.schema(), &companion), &companion.rowid, mode, nullptr, &row);
        return table.map(row);
    }
    // Insert, or on a conflict of the target columns (the primary key by default) update the row with
    // the companion's present columns only; returns the rowid of the inserted or updated row.
    template <typename TableT>
    qint64 upsert(const TableT& table, const typename TableT::Companion& companion,
                  const std::vector<ColumnRef>& target = {}) {
        return insertCells(table, companionCells(table.schema(), &companion), &companion.rowid,
                           InsertMode::insert, &target, nullptr);
    }
    // A batch: every companion inserted in one transaction, so one failure writes none of them.
    template <typename TableT>
    void insertAll(const TableT& table, const std::vector<typename TableT::Companion>& companions,
                   InsertMode mode = InsertMode::insert) {
        transaction([&](SqlConnection& c) {
            for (const auto& companion : companions)
                c.insert(table, companion, mode);
        });
    }
    // Writes a row record back (a row read earlier): its non-null fields are the present columns.
    template <typename TableT>
    qint64 insertRow(const TableT& table, const typename TableT::Row& row,
                     InsertMode mode = InsertMode::insert) {
        return insertCells(table, rowCells(table.schema(), &row), nullptr, mode, nullptr, nullptr);
    }
    // UPDATE the rows matching where, writing the companion's present columns only; returns the count.
    template <typename TableT>
    int update(const TableT& table, const typename TableT::Companion& companion, const Expr& where) {
        return updateCells(table, companionCells(table.schema(), &companion), &companion.rowid, &where);
    }
    // UPDATE the row whose primary key the companion carries; returns the count.
    template <typename TableT>
    int updateByPrimaryKey(const TableT& table, const typename TableT::Companion& companion) {
        return updateCells(table, companionCells(table.schema(), &companion), &companion.rowid, nullptr);
    }
    int deleteWhere(const TableBase& table, const Expr& where);
    int deleteAll(const TableBase& table);

    // ---- Transactions ----
    // Runs f in a transaction: commits when it returns, rolls back and rethrows when it throws.
    // A transaction inside another joins it (as a savepoint: its own failure undoes only its part if
    // the outer code catches it; otherwise the whole transaction rolls back).
    template <typename F> auto transaction(F&& f) -> std::invoke_result_t<F&, SqlConnection&>;
    bool isInTransaction() const { return transactionDepth_ > 0; }

    // ---- Tracking for live queries (used by SqlDatabase) ----
    void beginReadTracking();
    QSet<QString> endReadTracking();
    // Tables changed by transactions committed since the last call (full-text tables left out).
    QSet<QString> takeCommittedChanges();
    bool isAutocommit() const;
    // Rolls back a transaction that a job left open (never ours: ours always end).
    bool rollbackOpenTransaction();

    struct Statement;

private:
    friend class SqlTransaction;

    Statement& prepare(const QString& sql);
    Statement& prepare(const SqlText& sql);
    void bindAll(Statement& st, const SqlValue* args, size_t count);
    void bindAll(Statement& st, const SqlArgs& args) { bindAll(st, args.data(), args.size()); }
    template <typename TableT>
    std::optional<typename TableT::Row> selectByKey(const TableT& table, const SqlValue* key, size_t count) {
        std::optional<typename TableT::Row> row(std::in_place);
        if (!readByKey(table, key, count, &*row)) row.reset();
        return row;
    }
    // Reads the row of that key into row (a record of the table's type); false when there is none.
    bool readByKey(const TableBase& table, const SqlValue* key, size_t count, void* row);
    void step(Statement& st, SqlRows* rows, const std::function<void(const SqlRow&)>* each = nullptr);
    [[noreturn]] void fail(int rc, const QString& sql);
    void clearStatementCache();

    qint64 insertCells(const TableBase& table, ColumnCells cells, const ColumnValue<qint64>* rowid,
                       InsertMode mode, const std::vector<ColumnRef>* upsertTarget, SqlRow* returning);
    int updateCells(const TableBase& table, const ColumnCells& cells, const ColumnValue<qint64>* rowid,
                    const Expr* where);

    static int authorize(void*, int, const char*, const char*, const char*, const char*);
    static void onUpdate(void*, int, const char*, const char*, long long);
    static int onCommit(void*);
    static void onRollback(void*);
    void noteChange(const char* table);

    // What an insert statement's text depends on.
    struct InsertKey {
        const TableSchema* schema;
        int mode;
        quint64 written;
        quint64 present;
        bool returning;
        std::vector<int> target; // upsert conflict target; empty: no upsert
        bool operator==(const InsertKey&) const = default;
    };
    struct InsertKeyHash {
        size_t operator()(const InsertKey& k) const {
            size_t h = qHashMulti(0, k.schema, k.mode, k.written, k.present, k.returning);
            for (int t : k.target)
                h = qHashMulti(h, t);
            return h;
        }
    };

    sqlite3* db_ = nullptr;
    QString path_;
    std::unordered_map<QString, std::unique_ptr<Statement>> statements_;
    // The same statements by the key of the SqlText they were prepared from; cleared with them.
    std::unordered_map<quint64, Statement*> keyed_;
    std::unordered_map<InsertKey, QString, InsertKeyHash> insertSql_;
    quint64 changeGeneration_ = 1;
    Statement* preparing_ = nullptr;
    bool clearCachePending_ = false;
    int transactionDepth_ = 0;
    int readingRows_ = 0; // rows being handed to eachRow's callback
    bool tracking_ = false;
    QSet<QString> trackedReads_;
    QSet<QString> pending_;
    QSet<QString> committed_;
    QByteArray lastHookTable_;
};

// A transaction scope on the connection: BEGIN (or a savepoint inside another), then commit() or
// rollback on destruction.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void commit();

private:
    void rollback() noexcept;
    SqlConnection& c_;
    int level_;
    bool done_ = false;
};

template <typename F> auto SqlConnection::transaction(F&& f) -> std::invoke_result_t<F&, SqlConnection&> {
    SqlTransaction tx(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<F&, SqlConnection&>>) {
        f(*this);
        tx.commit();
    } else {
        auto result = f(*this);
        tx.commit();
        return result;
    }
}

// The first of the rows read, or none: for reads limited to one row.
template <typename T> std::optional<T> firstOrNone(std::vector<T> rows) {
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// A SELECT over one table description, run on its connection; rows come back as the table's records.
template <typename TableT> class TableQuery {
public:
    using Row = typename TableT::Row;
    TableQuery(SqlConnection& connection, const TableT& table)
        : c_(&connection), table_(&table), select_(table) {}

    TableQuery& distinct() { return select_.distinct(), *this; }
    TableQuery& join(const TableBase& other, Expr on) { return select_.join(other, std::move(on)), *this; }
    TableQuery& leftJoin(const TableBase& other, Expr on) {
        return select_.leftJoin(other, std::move(on)), *this;
    }
    TableQuery& where(const Expr& condition) { return select_.where(condition), *this; }
    TableQuery& orderBy(std::initializer_list<OrderTerm> terms) { return select_.orderBy(terms), *this; }
    TableQuery& orderBy(const std::vector<OrderTerm>& terms) { return select_.orderBy(terms), *this; }
    TableQuery& limit(qint64 count, std::optional<qint64> offset = std::nullopt) {
        return select_.limit(count, offset), *this;
    }

    // Every row as this table's record (read under the table's name when the query joins others).
    std::vector<Row> get() const {
        return map(
            [this](const SqlRow& r) { return select_.hasJoins() ? table_->mapJoined(r) : table_->map(r); });
    }
    // Exactly one row, or RowCountError.
    Row getSingle() const {
        auto rows = get();
        if (rows.size() != 1)
            throw RowCountError(QStringLiteral("Expected exactly one row, found %1.").arg(rows.size()));
        return std::move(rows.front());
    }
    // No row or one; more than one raises RowCountError.
    std::optional<Row> getSingleOrNull() const {
        auto rows = get();
        if (rows.size() > 1)
            throw RowCountError(QStringLiteral("Expected at most one row, found %1.").arg(rows.size()));
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    SqlRows rows() const { return c_->query(select_); }
    // Each result row through f, for joins read into records of their own.
    template <typename F> auto map(F f) const -> std::vector<std::invoke_result_t<F&, const SqlRow&>> {
        std::vector<std::invoke_result_t<F&, const SqlRow&>> out;
        c_->eachRow(select_, [&](const SqlRow& r) { out.push_back(f(r)); });
        dropSpareRoom(out);
        return out;
    }
    const Select& statement() const { return select_; }

private:
    SqlConnection* c_;
    const TableT* table_;
    Select select_;
};

} // namespace orvel
