#pragma once

#include "app/core/database/app_database.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace orvel::test {

// Where database tests keep their files: memory-backed when the machine has it, since the tests commit
// often and durability is beside the point there.
inline QString scratchTemplate() {
    const QString shm = QStringLiteral("/dev/shm");
    const QFileInfo info(shm);
    const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/orvel-db-XXXXXX");
}

// A fresh AppDatabase over "orvel.sqlite" in a temporary folder of its own.
class DatabaseFixture {
public:
    DatabaseFixture() { reopen(); }

    QString filePath() const { return dir.filePath(QString::fromLatin1(AppDatabase::fileName)); }

    // Runs f on the worker and waits for its result (tests only).
    template <typename F> auto run(F f) { return test::await(db->run(std::move(f))); }
    template <typename F> auto transaction(F f) { return test::await(db->transaction(std::move(f))); }

    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        return run([&](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, where))
                .integer(u"n");
        });
    }

    // A new database object on the same file (the old one is closed first).
    void reopen() {
        db.reset();
        db = std::make_unique<AppDatabase>([path = dir.path()] { return path; });
    }

    QTemporaryDir dir{scratchTemplate()};
    std::unique_ptr<AppDatabase> db;
};

// The SQLite error a call raised, or 0 when it raised none.
template <typename F> int sqliteErrorOf(F&& f) {
    try {
        f();
    } catch (const SqlError& e) {
        return e.extendedCode();
    }
    return 0;
}

} // namespace orvel::test
