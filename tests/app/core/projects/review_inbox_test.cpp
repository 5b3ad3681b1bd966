#include "app/core/projects/review_inbox.h"
#include "app/core/tasks/task_commands.h"
#include "tests/app/core/projects/projects_core_fixture.h"
#include "tests/support/scoped_time_zone.h"

namespace orvel::test {
namespace {

GitHubPullRequest pr(const QString& owner, const QString& repo, int number) {
    return {QStringLiteral("github.com"),
            owner,
            repo,
            number,
            QStringLiteral("Title %1").arg(number),
            QStringLiteral("open"),
            QStringLiteral("ada"),
            QStringLiteral("https://github.com/%1/%2/pull/%3").arg(owner, repo).arg(number)};
}

class ReviewInboxTest : public ProjectsCoreFixture {
protected:
    ScopedTimeZone zone{"America/New_York"};
};

TEST_F(ReviewInboxTest, EntriesMatchRepositoriesWithoutCaseAndFindTheOpenTask) {
    const QString projectId = addProject("Acme");
    // Stored as typed by hand, in mixed case.
    await(projects().insertGithubRepository(
        projectId, {"github.com", "AcMe", "Widgets", "https://github.com/AcMe/Widgets"}, 0));
    const QString tracked = addTask("Review acme/widgets#7", projectId);
    auto link = TaskLinksCompanion::insert(tracked, ExternalLinkType::github, "acme/widgets#7",
                                           "https://github.com/acme/widgets/pull/7");
    link.externalId = QStringLiteral("acme/widgets#7");
    await(tasks().insertTaskLink(link));

    const auto entries = await(ReviewInbox::entriesFor(container.read(projectsDaoProvider),
                                                       {pr("acme", "widgets", 7), pr("other", "repo", 1)},
                                                       container.read(tasksDaoProvider)));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].projectId, projectId);
    ASSERT_TRUE(entries[0].existingTask);
    EXPECT_EQ(entries[0].existingTask->id, tracked);
    EXPECT_FALSE(entries[1].projectId);
    EXPECT_FALSE(entries[1].existingTask);
}

TEST_F(ReviewInboxTest, QueueReschedulesTrackedReviewsAndAddsTheRest) {
    const QString projectId = addProject("Acme");
    auto tracked = TasksCompanion::insert("Review acme/widgets#7");
    tracked.id = genId();
    tracked.estimatedDuration = qint64(45);
    await(tasks().insertTask(tracked));
    const Task existing = *await(tasks().getTaskById(*tracked.id.value()));
    const qint64 before = taskCount();

    const QDateTime day = QDateTime(QDate(2024, 11, 4), QTime(15, 30));
    const auto queued =
        await(ReviewInbox::queue(day,
                                 {{{pr("acme", "widgets", 7), projectId, existing}, 60},
                                  {{pr("acme", "widgets", 8), projectId, std::nullopt}, 15}},
                                 container.read(taskCommandsProvider), container.read(tasksDaoProvider)));

    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].id, existing.id);
    EXPECT_EQ(queued[0].estimatedDuration, 60);
    EXPECT_EQ(queued[0].scheduledDate, QDateTime(QDate(2024, 11, 4), QTime(0, 0)));
    EXPECT_TRUE(await(tasks().getLinksForTask(existing.id)).empty());
    EXPECT_EQ(queued[1].title, "Review Title 8");
    EXPECT_EQ(queued[1].projectId, projectId);
    EXPECT_EQ(queued[1].estimatedDuration, 15);
    EXPECT_EQ(queued[1].scheduledDate, QDateTime(QDate(2024, 11, 4), QTime(0, 0)));
    EXPECT_EQ(await(tasks().getLinksForTask(queued[1].id)).size(), 1u);
    EXPECT_EQ(taskCount(), before + 1);
}

TEST_F(ReviewInboxTest, AFailingQueueChangesNothing) {
    auto tracked = TasksCompanion::insert("Tracked");
    tracked.id = genId();
    await(tasks().insertTask(tracked));
    const Task existing = *await(tasks().getTaskById(*tracked.id.value()));
    auto refuse = [](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_links BEFORE INSERT ON task_links "
                                 "BEGIN SELECT RAISE(ABORT, 'no links today'); END"));
    };
    await(container.read(appDatabaseProvider)->run(std::move(refuse)));
    const qint64 before = taskCount();
    EXPECT_ANY_THROW(
        await(ReviewInbox::queue(QDateTime(QDate(2024, 11, 4), QTime(9, 0)),
                                 {{{pr("a", "b", 1), std::nullopt, existing}, 60},
                                  {{pr("a", "b", 2), std::nullopt, std::nullopt}, 30}},
                                 container.read(taskCommandsProvider), container.read(tasksDaoProvider))));
    EXPECT_EQ(taskCount(), before);
    EXPECT_FALSE(await(tasks().getTaskById(existing.id))->scheduledDate);
}

TEST(ReviewInboxEstimateTest, DefaultIsTheTasksEstimateOrThirty) {
    ReviewInboxEntry entry{pr("a", "b", 1), std::nullopt, std::nullopt};
    EXPECT_EQ(ReviewInbox::defaultEstimate(entry), 30);
    entry.existingTask = Task{};
    EXPECT_EQ(ReviewInbox::defaultEstimate(entry), 30);
    entry.existingTask->estimatedDuration = 45;
    EXPECT_EQ(ReviewInbox::defaultEstimate(entry), 45);
}

} // namespace
} // namespace orvel::test
