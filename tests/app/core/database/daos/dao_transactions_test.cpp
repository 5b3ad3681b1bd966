#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/task_links.h"
#include "tests/support/live_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {

// A task, the routing decision that filed it, and its tracker link: three writes through two objects.
struct CreateRoutedTask {
    QString taskId = genId();
    QString linkedTaskId = taskId;

    void operator()(const TasksDao& tasks, const ProjectRoutingDecisionsDao& routing,
                    SqlConnection& c) const {
        auto task = TasksCompanion::insert(QStringLiteral("Review PR 12"));
        task.id = taskId;
        tasks.insertTask(c, task);
        routing.record(c, RoutedEntityType::task, taskId, std::nullopt, 0.9,
                       ProjectRoutingDisposition::leaveUnassigned);
        tasks.insertTaskLink(c, TaskLinksCompanion::insert(linkedTaskId, ExternalLinkType::github,
                                                           QStringLiteral("PR 12"),
                                                           QStringLiteral("https://github.com/o/r/pull/12")));
    }
};

} // namespace

TEST(DaoTransactions, ThreeWritesThroughTwoObjectsCommitTogetherOrNotAtAll) {
    DatabaseFixture f;
    const TasksDao& tasks = f.db->tasksDao();
    const ProjectRoutingDecisionsDao& routing = f.db->projectRoutingDecisionsDao();
    test::LiveValues<std::vector<TaskLink>> links;

    // The third write names a task that does not exist: the foreign key refuses it, and the task and
    // decision written before it go too.
    CreateRoutedTask failing;
    failing.linkedTaskId = QStringLiteral("no-such-task");
    EXPECT_EQ(test::sqliteErrorOf([&] {
                  test::await(
                      tasks.transaction([&, failing](SqlConnection& c) { failing(tasks, routing, c); }));
              }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);
    EXPECT_EQ(f.count(QStringLiteral("project_routing_decisions")), 0);
    EXPECT_EQ(f.count(QStringLiteral("task_links")), 0);

    const CreateRoutedTask valid;
    links.listen(tasks.watchLinksForTask(valid.taskId));
    test::settle(f);
    test::await(routing.transaction([&, valid](SqlConnection& c) { valid(tasks, routing, c); }));
    test::settle(f);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 1);
    EXPECT_EQ(f.count(QStringLiteral("project_routing_decisions")), 1);
    ASSERT_EQ(links.values.size(), 2u) << "a live query hears of the commit once";
    EXPECT_EQ(links.last().size(), 1u);
}
