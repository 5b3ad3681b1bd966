#include "app/core/database/tables/tasks.h"
#include "tests/app/core/database/database_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(Smoke, InsertAndRead) {
    test::DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    auto row = f.run([&](SqlConnection& c) {
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("Write")));
        return c.select(tasks).getSingle();
    });
    EXPECT_EQ(row.title, QStringLiteral("Write"));
    EXPECT_EQ(row.status, TaskStatus::todo);
    qDebug().noquote() << row.toString();
}
