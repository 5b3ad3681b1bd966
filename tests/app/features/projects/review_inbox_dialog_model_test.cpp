#include "app/core/time/day_text.h"
#include "app/features/projects/review_inbox_dialog_model.h"
#include "tests/app/features/projects/projects_dialog_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

class ReviewInboxDialogTest : public ProjectsDialogFixture {
protected:
    std::unique_ptr<ReviewInboxDialogModel> open() {
        auto model = std::make_unique<ReviewInboxDialogModel>();
        model->attach(container);
        settle(*model);
        return model;
    }
    void settle(ReviewInboxDialogModel& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    }
    int row(ReviewInboxDialogModel& model, const QString& externalId) {
        for (int i = 0; i < model.entryCount(); ++i)
            if (model.entries()->data(model.entries()->index(i), ReviewInboxEntryListModel::ExternalIdRole) ==
                externalId)
                return i;
        return -1;
    }
    QVariant role(ReviewInboxDialogModel& model, const QString& externalId, int role) {
        return model.entries()->data(model.entries()->index(row(model, externalId)), role);
    }

    // acme/widgets#1 of a project whose owner is stored in mixed case, acme/widgets#2 tracked by an open
    // task of 45 minutes, other/lib#3 of no project; the second host failed.
    QString tracked;
    void seedInbox() {
        connectGitHub();
        connectGitHub("ghe.example.com");
        const QString project = addProject("Widgets");
        linkRepository(project, "Acme", "Widgets");
        auto task = TasksCompanion::insert("Review acme/widgets#2");
        tracked = genId();
        task.id = tracked;
        task.estimatedDuration = qint64(45);
        await(tasks().insertTask(task));
        auto link = TaskLinksCompanion::insert(tracked, ExternalLinkType::github, "acme/widgets#2",
                                               "https://github.com/acme/widgets/pull/2");
        link.externalId = QStringLiteral("acme/widgets#2");
        await(tasks().insertTaskLink(link));
        reviews->result.pullRequests = {pullRequest("acme", "widgets", 1), pullRequest("acme", "widgets", 2),
                                        pullRequest("other", "lib", 3, "Bump <script>")};
        reviews->result.errorsByHost = {{"ghe.example.com", "Bad credentials"}};
    }
    std::vector<Task> queue(ReviewInboxDialogModel& model) {
        std::vector<Task> queued;
        QObject::connect(&model, &ReviewInboxDialogModel::finished,
                         [&](const QVariant& value) { queued = value.value<std::vector<Task>>(); });
        model.queue();
        settle(model);
        return queued;
    }
};

TEST(ReviewInboxTextsTest, DetailAndSummary) {
    ReviewInboxEntry entry{pullRequest("acme", "widgets", 7), std::nullopt, std::nullopt};
    EXPECT_EQ(reviewEntryDetail(entry), "acme/widgets#7  ·  octocat");
    entry.pullRequest.author.clear();
    Task task;
    entry.existingTask = task;
    EXPECT_EQ(reviewEntryDetail(entry), "acme/widgets#7  ·  In backlog");
    entry.existingTask->scheduledDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    EXPECT_EQ(reviewEntryDetail(entry), "acme/widgets#7  ·  Queued Mar 9");

    EXPECT_EQ(reviewPicksSummary({}), "Pick the reviews to queue");
    EXPECT_EQ(reviewPicksSummary({{entry, 45}}), "1 review  ·  45m");
    EXPECT_EQ(reviewPicksSummary({{entry, 30}, {entry, 60}, {entry, 15}}), "3 reviews  ·  1h 45m");
}

TEST_F(ReviewInboxDialogTest, WithoutAConnectionNothingIsAsked) {
    auto model = open();
    EXPECT_EQ(model->state(), ReviewInboxDialogModel::NotConnected);
    EXPECT_TRUE(reviews->calls.empty());
}

TEST_F(ReviewInboxDialogTest, NewReviewsStartPickedAndTrackedOnesKeepTheirEstimate) {
    seedInbox();
    auto model = open();
    ASSERT_EQ(model->state(), ReviewInboxDialogModel::Ready);
    ASSERT_EQ(reviews->calls.size(), 1u);
    EXPECT_EQ(reviews->calls[0], (QStringList{"github.com", "ghe.example.com"}));
    EXPECT_EQ(model->hostErrors(), QStringList{"ghe.example.com: Bad credentials"});
    ASSERT_EQ(model->entryCount(), 3);

    EXPECT_TRUE(role(*model, "acme/widgets#1", ReviewInboxEntryListModel::HasProjectRole).toBool());
    EXPECT_FALSE(role(*model, "other/lib#3", ReviewInboxEntryListModel::HasProjectRole).toBool());
    EXPECT_TRUE(role(*model, "acme/widgets#1", ReviewInboxEntryListModel::PickedRole).toBool());
    EXPECT_FALSE(role(*model, "acme/widgets#2", ReviewInboxEntryListModel::PickedRole).toBool());
    EXPECT_EQ(role(*model, "acme/widgets#2", ReviewInboxEntryListModel::EstimateRole).toInt(), 45);
    EXPECT_EQ(role(*model, "acme/widgets#2", ReviewInboxEntryListModel::DetailRole).toString(),
              "acme/widgets#2  ·  octocat  ·  In backlog");
    EXPECT_EQ(model->summary(), "2 reviews  ·  1h");

    QAbstractItemModelTester tester(model->entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model->entries(), &QAbstractItemModel::modelReset);
    model->setEstimate("https://github.com/acme/widgets/pull/3", 60); // not an entry: ignored
    model->setEstimate("https://github.com/other/lib/pull/3", 60);
    model->setEstimate("https://github.com/acme/widgets/pull/2", 15);
    EXPECT_TRUE(role(*model, "acme/widgets#2", ReviewInboxEntryListModel::PickedRole).toBool());
    EXPECT_EQ(model->summary(), "3 reviews  ·  1h 45m");
    model->setPicked("https://github.com/other/lib/pull/3", false);
    EXPECT_EQ(model->picks().size(), 2u);
    EXPECT_EQ(resets.count(), 0) << "a pick or an estimate changes its row in place";
}

TEST_F(ReviewInboxDialogTest, QueuingForTomorrowOnTheDayTheClocksGoBackMovesTheTrackedTask) {
    ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2026, 11, 1, 9, 30));
    ScopedClock installed(clock);
    seedInbox();
    auto model = open();
    EXPECT_EQ(model->queueText(), "Queue for today");
    model->chooseTomorrow();
    // The day is 25 hours long: tomorrow starts 25 hours after today did.
    EXPECT_EQ(model->targetDay(), local(2026, 11, 2));
    EXPECT_EQ(model->dayChoice(), "tomorrow");
    EXPECT_EQ(model->queueText(), "Queue for tomorrow");

    model->setPicked("https://github.com/other/lib/pull/3", false);
    model->setPicked("https://github.com/acme/widgets/pull/2", true);
    const qint64 before = count("tasks");
    const std::vector<Task> queued = queue(*model);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(count("tasks"), before + 1);
    EXPECT_EQ(queued[0].title, "Review Fix the widget");
    EXPECT_EQ(queued[0].estimatedDuration, 30);
    EXPECT_EQ(queued[1].id, tracked);
    EXPECT_EQ(queued[1].estimatedDuration, 45);
    for (const Task& task : queued)
        EXPECT_EQ(task.scheduledDate, local(2026, 11, 2));
    EXPECT_EQ(await(tasks().getLinksForTask(tracked)).size(), 1u);
}

TEST_F(ReviewInboxDialogTest, AFailedQueueChangesNothingAndKeepsThePicks) {
    seedInbox();
    auto model = open();
    model->setPicked("https://github.com/acme/widgets/pull/2", true);
    refuseInserts("task_links");
    QString failure;
    QObject::connect(model.get(), &ReviewInboxDialogModel::queueFailed,
                     [&](const QString& m) { failure = m; });
    const qint64 before = count("tasks");
    EXPECT_TRUE(queue(*model).empty());

    EXPECT_EQ(failure, "Couldn't queue those reviews. Try again.");
    EXPECT_FALSE(model->submitting());
    EXPECT_EQ(model->picks().size(), 3u);
    EXPECT_TRUE(model->canQueue());
    EXPECT_EQ(count("tasks"), before);
    EXPECT_FALSE(await(tasks().getTaskById(tracked))->scheduledDate);
}

TEST_F(ReviewInboxDialogTest, ALoadFailureSaysSoAndRefreshTriesAgain) {
    connectGitHub();
    reviews->failure = [] { throw std::runtime_error("offline"); };
    auto model = open();
    EXPECT_EQ(model->state(), ReviewInboxDialogModel::Error);
    EXPECT_EQ(model->loadError(), "Couldn't load your review requests. Try again.");
    EXPECT_TRUE(model->canRefresh());

    reviews->failure = nullptr;
    model->refresh();
    EXPECT_EQ(model->state(), ReviewInboxDialogModel::Loading);
    settle(*model);
    EXPECT_EQ(model->state(), ReviewInboxDialogModel::Ready);
    EXPECT_EQ(model->entryCount(), 0);
    EXPECT_FALSE(model->canQueue());
}

TEST_F(ReviewInboxDialogTest, DaysRunFromTodayToAYearOnWhereMidnightIsSkipped) {
    ScopedTimeZone zone("America/Havana");
    // Havana's clocks jump from midnight to 1:00 on 8 March 2026: that day starts at 1:00.
    TestClock clock(local(2026, 3, 7, 22, 0));
    ScopedClock installed(clock);
    auto model = open();
    EXPECT_EQ(model->firstDayText(), "2026-03-07");
    EXPECT_EQ(model->lastDayText(), "2027-03-07");
    model->chooseTomorrow();
    EXPECT_EQ(model->targetDay().date(), QDate(2026, 3, 8));
    EXPECT_TRUE(model->targetDay().isValid());
    EXPECT_EQ(model->dayChoice(), "tomorrow");

    model->pickDay("2027-03-07");
    EXPECT_EQ(model->dayChoice(), "other");
    EXPECT_EQ(model->pickDayText(), formatShortDay(QDate(2027, 3, 7)));
    EXPECT_EQ(model->queueText(), "Queue for " + formatShortDay(QDate(2027, 3, 7)));
    for (const char* outside : {"2027-03-08", "2026-03-06", "not a day"}) {
        model->pickDay(outside);
        EXPECT_EQ(model->targetDayText(), "2027-03-07") << outside;
    }
    model->chooseToday();
    EXPECT_EQ(model->pickDayText(), "Pick a day…");
}

} // namespace
} // namespace orvel::test
