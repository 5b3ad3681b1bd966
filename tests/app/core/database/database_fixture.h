#pragma once

#include "app/core/database/app_database.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <memory>

namespace orvel::test {

// A fresh AppDatabase over "orvel.sqlite" in a temporary folder of its own.
class DatabaseFixture {
public:
    DatabaseFixture() : db(std::make_unique<AppDatabase>([path = dir.path()] { return path; })) {}

    QString filePath() const { return dir.filePath(QString::fromLatin1(AppDatabase::fileName)); }

    // Runs f on the worker and waits for its result (tests only).
    template <typename F> auto run(F f) { return test::await(db->run(std::move(f))); }

    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};

} // namespace orvel::test
