#include "app/features/projects/task_follow_up_dialog_model.h"
#include "tests/app/features/projects/projects_dialog_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

TaskFollowUpTarget taskFollowUpDialogModelTicket(const QString& key) {
    return {QStringLiteral("link-") + key, QStringLiteral("https://acme.atlassian.net/browse/") + key, key,
            JiraTicketRef{key, std::nullopt}};
}

TaskFollowUpTarget pull(int number) {
    const GitHubPullRequestRef ref{QStringLiteral("github.com"), QStringLiteral("acme"),
                                   QStringLiteral("widgets"), number};
    return {QStringLiteral("link-pr-%1").arg(number),
            QStringLiteral("https://github.com/acme/widgets/pull/%1").arg(number), ref.externalId(), ref};
}

const JiraTransition start{QStringLiteral("11"), QStringLiteral("Start"), QStringLiteral("In Progress"),
                           false};
const JiraTransition done{QStringLiteral("31"), QStringLiteral("Finish"), QStringLiteral("Done"), true};
const JiraTransition review{QStringLiteral("21"), QStringLiteral("Review"), QStringLiteral("Review"), false};

class FollowUpDialogTest : public ProjectsDialogFixture {
protected:
    std::unique_ptr<TaskFollowUpDialogModel> open(const TaskFollowUpTargets& targets) {
        auto model = std::make_unique<TaskFollowUpDialogModel>();
        model->setProjectId(QStringLiteral("p1"));
        model->setTaskTitle(QStringLiteral("Ship the <b>widget</b>"));
        model->setTargets(QVariant::fromValue(targets));
        model->attach(container);
        return model;
    }
    QVariant role(TaskFollowUpDialogModel& model, int row, int role) {
        return model.cards()->data(model.cards()->index(row), role);
    }
    TaskFollowUpDialogModel::CardStatus status(TaskFollowUpDialogModel& model, int row) {
        return TaskFollowUpDialogModel::CardStatus(
            role(model, row, FollowUpCardListModel::StatusRole).toInt());
    }
    bool checked(TaskFollowUpDialogModel& model, int row) {
        return role(model, row, FollowUpCardListModel::CheckedRole).toBool();
    }
    bool checkEnabled(TaskFollowUpDialogModel& model, int row) {
        return role(model, row, FollowUpCardListModel::CheckEnabledRole).toBool();
    }
};

TEST(FollowUpTransitionTextTest, NamesTheTargetStatusOnlyWhenItDiffers) {
    EXPECT_EQ(transitionText(start), "Start → In Progress");
    EXPECT_EQ(transitionText(review), "Review");
    EXPECT_EQ(transitionText({QStringLiteral("1"), QStringLiteral("Close"), std::nullopt, true}), "Close");
    EXPECT_EQ(defaultTransition({start, review, done})->id, "31");
    EXPECT_FALSE(defaultTransition({start, review}));
}

TEST_F(FollowUpDialogTest, EachTicketCardSaysWhatJiraAnsweredAndADoneMoveStartsTicked) {
    jira->transitions = {{"ORV-1", {start, done}}, {"ORV-2", {start, review}}, {"ORV-5", {}}};
    jira->failures = {
        {"ORV-3", [] { throw JiraLookupException(QStringLiteral("Ticket ORV-3 was not found.")); }},
        {"ORV-4", [] { throw std::runtime_error("socket closed"); }}};
    jira->gates.insert("ORV-6", Gate());
    auto model = open({taskFollowUpDialogModelTicket("ORV-1"), taskFollowUpDialogModelTicket("ORV-2"),
                       taskFollowUpDialogModelTicket("ORV-3"), taskFollowUpDialogModelTicket("ORV-4"),
                       taskFollowUpDialogModelTicket("ORV-5"), taskFollowUpDialogModelTicket("ORV-6")});
    ASSERT_TRUE(waitUntil([&] { return status(*model, 3) == TaskFollowUpDialogModel::Failed; }));
    drainEvents();

    EXPECT_EQ(model->intro(), "“Ship the <b>widget</b>” is done. Orvel can pass that along.");
    struct Row {
        TaskFollowUpDialogModel::CardStatus status;
        const char* text;
        bool checked;
        bool enabled;
    };
    const Row rows[] = {
        {TaskFollowUpDialogModel::Ready, "", true, true},
        {TaskFollowUpDialogModel::Ready, "", false, false},
        {TaskFollowUpDialogModel::Failed, "Ticket ORV-3 was not found.", false, false},
        {TaskFollowUpDialogModel::Failed, "Couldn't reach Jira.", false, false},
        {TaskFollowUpDialogModel::Empty, "This ticket's workflow has no moves available right now.", false,
         false},
        {TaskFollowUpDialogModel::Loading, "Asking Jira what this ticket can do…", false, false},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(status(*model, i), rows[i].status);
        EXPECT_EQ(role(*model, i, FollowUpCardListModel::StatusTextRole).toString(), rows[i].text);
        EXPECT_EQ(checked(*model, i), rows[i].checked);
        EXPECT_EQ(checkEnabled(*model, i), rows[i].enabled);
    }
    EXPECT_EQ(role(*model, 0, FollowUpCardListModel::TransitionIndexRole).toInt(), 1);
    EXPECT_EQ(role(*model, 1, FollowUpCardListModel::TransitionIndexRole).toInt(), -1);

    // Ticking a card with nothing chosen does nothing; choosing a move ticks it.
    model->setChecked("link-ORV-2", true);
    EXPECT_FALSE(checked(*model, 1));
    model->chooseTransition("link-ORV-2", "21");
    EXPECT_TRUE(checked(*model, 1));
    EXPECT_TRUE(checkEnabled(*model, 1));
    model->setChecked("link-ORV-1", false);
    ASSERT_EQ(model->selections().size(), 1u);
    EXPECT_EQ(std::get<JiraTransitionSelection>(model->selections()[0]).transition, review);

    // A ticket that answers late still gets its done move.
    jira->transitions.insert("ORV-6", {done});
    jira->gates["ORV-6"].open();
    ASSERT_TRUE(waitUntil([&] { return checked(*model, 5); }));
    EXPECT_EQ(model->selections().size(), 2u);
}

TEST_F(FollowUpDialogTest, APullRequestIsTickedByItsComment) {
    auto model = open({pull(7)});
    QAbstractItemModelTester tester(model->cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model->cards(), &QAbstractItemModel::modelReset);
    EXPECT_FALSE(checked(*model, 0));
    EXPECT_TRUE(checkEnabled(*model, 0));
    EXPECT_FALSE(model->canUpdate());

    model->setChecked("link-pr-7", true);
    EXPECT_EQ(role(*model, 0, FollowUpCardListModel::CommentRole).toString(), "Reviewed — looks good to me.");
    EXPECT_TRUE(checked(*model, 0));
    EXPECT_TRUE(model->canUpdate());

    model->setComment("link-pr-7", "   ");
    EXPECT_FALSE(checked(*model, 0));
    EXPECT_TRUE(model->selections().empty());

    model->setComment("link-pr-7", "  Merged, thanks!  ");
    EXPECT_TRUE(checked(*model, 0));
    ASSERT_EQ(model->selections().size(), 1u);
    EXPECT_EQ(std::get<GitHubCommentSelection>(model->selections()[0]).comment, "Merged, thanks!");

    EXPECT_EQ(resets.count(), 0) << "the card being typed in is changed in place";

    model->openLink("link-pr-7");
    EXPECT_EQ(opener->texts(), QStringList{"https://github.com/acme/widgets/pull/7"});
}

TEST_F(FollowUpDialogTest, UpdateAppliesTheChosenItemsInOrderAndStaysBusyUntilItCloses) {
    jira->transitions = {{"ORV-1", {done}}, {"ORV-2", {done}}};
    jira->moveFailures = {{"ORV-2", QStringLiteral("You can't move this ticket.")}};
    auto model =
        open({taskFollowUpDialogModelTicket("ORV-1"), pull(7), taskFollowUpDialogModelTicket("ORV-2")});
    ASSERT_TRUE(waitUntil([&] { return model->selections().size() == 2u; }));
    model->setComment("link-pr-7", "LGTM");
    std::optional<FollowUpOutcomes> outcomes;
    QObject::connect(model.get(), &TaskFollowUpDialogModel::finished,
                     [&](const QVariant& value) { outcomes = value.value<FollowUpOutcomes>(); });

    model->confirm();
    EXPECT_TRUE(model->busy());
    EXPECT_FALSE(model->canUpdate());
    EXPECT_FALSE(checkEnabled(*model, 1));
    // Nothing changes while the updates run.
    model->setComment("link-pr-7", "Changed my mind");
    ASSERT_TRUE(waitUntil([&] { return outcomes.has_value(); }));

    EXPECT_EQ(jira->moves, (QStringList{"ORV-1:31", "ORV-2:31"}));
    EXPECT_EQ(comments->comments, QStringList{"acme/widgets#7:LGTM"});
    ASSERT_EQ(outcomes->size(), 3u);
    EXPECT_EQ(followUpResultMessage(*outcomes),
              "Updated 2 of 3 — couldn't update ORV-2: You can't move this ticket.");
    EXPECT_TRUE(model->busy());
}

} // namespace
} // namespace orvel::test
