// The "Add from Jira" dialog's rules, driven through its model against a fake Jira site.
#include "app/core/jira/jira_lookup_dialog.h"
#include "app/features/jira/jira_lookup_dialog_model.h"
#include "tests/app/features/jira/jira_test_fixture.h"
#include "tests/support/app_intents.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QAbstractItemModelTester>

using namespace orvel;
using namespace orvel::test;

namespace {

Project projectRow(const char* id, ProjectStatus status, bool connected) {
    Project p;
    p.id = QString::fromUtf8(id);
    p.name = p.id;
    p.status = status;
    if (connected) {
        p.jiraSiteUrl = QStringLiteral("https://team.atlassian.net");
        p.jiraEmail = QStringLiteral("a@b");
        p.jiraTokenRef = QStringLiteral("jira_api_token_") + p.id;
    }
    return p;
}

} // namespace

TEST(JiraLookupDialogRules, OffersConnectedActiveProjectsAndTheChosenOne) {
    std::vector<Project> all{projectRow("active", ProjectStatus::active, true),
                             projectRow("archived", ProjectStatus::archived, true),
                             projectRow("paused", ProjectStatus::paused, true),
                             projectRow("loose", ProjectStatus::active, false)};
    Project blank = projectRow("blank", ProjectStatus::active, true);
    blank.jiraEmail = QStringLiteral("  ");
    all.push_back(blank);

    auto ids = [](const std::vector<Project>& projects) {
        QStringList out;
        for (const Project& p : projects)
            out << p.id;
        return out;
    };
    EXPECT_EQ(ids(jiraDialogProjects(all, std::nullopt)), QStringList({"active"}));
    EXPECT_EQ(ids(jiraDialogProjects(all, QStringLiteral("archived"))), QStringList({"active", "archived"}));
    EXPECT_EQ(ids(jiraDialogProjects(all, QStringLiteral("loose"))), QStringList({"active"}));
}

TEST(JiraLookupDialogRules, AssignToMeStartsTickedOnlyForAnUnassignedTicket) {
    const JiraUser me{"me-1", "Ada"};
    JiraIssue unassigned{"ABC-1", "s", "u", {}, {}, {}, {}, {}};
    JiraIssue theirs = unassigned;
    theirs.assigneeName = "Grace";
    theirs.assigneeAccountId = "u-2";
    const JiraIssue mine = unassigned.assignedToUser(me);
    struct Case {
        const char* name;
        const JiraIssue& issue;
        bool imported;
        std::optional<JiraUser> user;
        bool expected;
    };
    const Case cases[] = {
        {"unassigned", unassigned, false, me, true},
        {"someone else's", theirs, false, me, false},
        {"mine", mine, false, me, false},
        {"imported", unassigned, true, me, false},
        {"user unknown", unassigned, false, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultJiraReassign(c.issue, c.imported, c.user), c.expected) << c.name;
}

class JiraLookupDialog : public JiraFixture {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2024, 3, 12, 9, 30)};
    ScopedClock scopedClock_{clock_};
    std::unique_ptr<JiraLookupDialogModel> model;
    std::optional<QVariantMap> result;

    void open() {
        model = std::make_unique<JiraLookupDialogModel>();
        QObject::connect(model.get(), &JiraLookupDialogModel::finished,
                         [this](const QVariant& r) { result = r.toMap(); });
        model->attach(container);
        new QAbstractItemModelTester(model->projects(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     model.get());
        new QAbstractItemModelTester(model->tickets(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     model.get());
    }
    void settle() {
        ASSERT_TRUE(waitUntil(
            [&] { return !model->isBusy() && model->ticketsState() != JiraLookupDialogModel::Loading; }));
        drainEvents();
    }
    void waitForProjects(int count) {
        ASSERT_TRUE(waitUntil([&] { return model->projects()->count() == count; }));
    }
    // Opens the dialog on a project connected to the fake site whose tickets are those given.
    QString openOn(const QString& prefix, const QJsonArray& toDo, const QJsonArray& mine = {}) {
        const QString id = addConnectedProject("Orvel", prefix);
        serveMyself("me-1", "Ada");
        jira.on("GET", "/rest/api/3/search/jql", [=](const RecordedRequest& r) {
            return Reply::json(200,
                               jiraSearchJson(r.queryValue("jql").contains("currentUser()") ? mine : toDo));
        });
        open();
        waitForProjects(1);
        model->chooseProject(id);
        settle();
        return id;
    }
};

TEST_F(JiraLookupDialog, WithoutAConnectedProjectItOnlySaysHowToConnectOne) {
    addProject("Loose");
    open();
    drainEvents();
    EXPECT_EQ(model->projects()->count(), 0);
    EXPECT_FALSE(model->connected());
    EXPECT_FALSE(model->property("showPrimary").toBool());
    EXPECT_EQ(model->notice(),
              "No projects are connected to Jira yet. Add a Jira connection in a project's settings "
              "to import its tickets.");
}

TEST_F(JiraLookupDialog, AnArchivedProjectIsOfferedOnlyWhileChosen) {
    const QString active = addConnectedProject("Active");
    const QString archived = addConnectedProject("Archived", {}, ProjectStatus::archived);
    open();
    waitForProjects(1);
    EXPECT_EQ(model->notice(), "Choose a project to import its tickets.");
    EXPECT_EQ(model->projectIndex(), -1);

    model->chooseProject(archived);
    EXPECT_EQ(model->projects()->count(), 2);
    EXPECT_TRUE(model->connected());
    model->chooseProjectAt(0);
    EXPECT_EQ(model->projects()->count(), 1);
    EXPECT_EQ(model->projectIndex(), 0);
    EXPECT_EQ(model->projects()->projects().front().id, active);
}

TEST_F(JiraLookupDialog, AProjectWithoutPrefixShowsNoTicketListAndTheFallbackExample) {
    openOn({}, {});
    EXPECT_TRUE(model->connected());
    EXPECT_EQ(model->ticketsState(), JiraLookupDialogModel::Hidden);
    EXPECT_EQ(model->guidanceExample(), "ORV-123 or https://your-team.atlassian.net/browse/ORV-123");
    EXPECT_EQ(model->guidanceMessage(), "Paste a ticket key (ORV-123) or a Jira link.");
    EXPECT_EQ(jira.count("GET", "/rest/api/3/search/jql"), 0);
}

TEST_F(JiraLookupDialog, TheTicketListSaysWhenItIsEmptyOrFailed) {
    openOn("ABC", {});
    EXPECT_EQ(model->ticketsState(), JiraLookupDialogModel::Empty);
    EXPECT_EQ(model->ticketsText(), "No To Do tickets in ABC.");

    const QString other = addConnectedProject("Other", "XYZ");
    jira.on("GET", "/rest/api/3/search/jql", Reply::empty(500));
    waitForProjects(2);
    model->chooseProject(other);
    EXPECT_EQ(model->ticketsState(), JiraLookupDialogModel::Loading);
    EXPECT_EQ(model->ticketsText(), "Loading XYZ tickets…");
    settle();
    EXPECT_EQ(model->ticketsState(), JiraLookupDialogModel::Failed);
    EXPECT_EQ(model->ticketsText(), "Couldn't load XYZ tickets — enter one below.");
}

TEST_F(JiraLookupDialog, AnUnparsableKeyKeepsLookUpDisabled) {
    openOn({}, {});
    EXPECT_EQ(model->primaryText(), "Look up");
    EXPECT_FALSE(model->primaryEnabled());
    model->setQuery("ABC12");
    EXPECT_FALSE(model->canLookUp());
    EXPECT_FALSE(model->primaryEnabled());
    model->lookUp();
    EXPECT_FALSE(model->loading());
    model->setQuery("abc-12");
    EXPECT_TRUE(model->primaryEnabled());
}

TEST_F(JiraLookupDialog, PickingATicketPreviewsItAndTypingClearsPreviewErrorAndChoice) {
    openOn("ABC", {jiraIssueJson("ABC-1", "Someone's", "u-9", "Grace"), jiraIssueJson("ABC-2", "Free")},
           {jiraIssueJson("ABC-5", "Mine", "me-1", "Ada")});
    ASSERT_EQ(model->ticketsState(), JiraLookupDialogModel::Ready);
    ASSERT_EQ(model->tickets()->count(), 3);
    EXPECT_TRUE(model->tickets()->issues().front().assignedToMe);

    model->selectTicket(1);
    settle();
    EXPECT_EQ(model->selectedTicketIndex(), 1);
    EXPECT_EQ(model->issueKey(), "ABC-1");
    EXPECT_EQ(model->assigneeText(), "Assignee: Grace");
    EXPECT_EQ(model->issueStatus(), "To Do");
    EXPECT_EQ(model->issueType(), "Story");
    EXPECT_TRUE(model->showAssignOption());
    EXPECT_EQ(model->assignOptionText(), "Reassign this ticket to me in Jira");
    EXPECT_FALSE(model->reassign());
    EXPECT_EQ(model->primaryText(), "Create task");

    model->selectTicket(2);
    settle();
    EXPECT_EQ(model->assigneeText(), "Unassigned");
    EXPECT_EQ(model->assignOptionText(), "Assign this ticket to me in Jira");
    EXPECT_TRUE(model->reassign());

    // My own ticket: nothing to assign.
    model->selectTicket(0);
    settle();
    EXPECT_FALSE(model->showAssignOption());

    model->setQuery("A");
    EXPECT_FALSE(model->hasIssue());
    EXPECT_EQ(model->selectedTicketIndex(), -1);
    EXPECT_FALSE(model->reassign());
    EXPECT_EQ(model->primaryText(), "Look up");

    // A failed look-up's message goes the same way.
    jira.on("GET", "/rest/api/3/issue/ABC-404", Reply::empty(404));
    model->setQuery("ABC-404");
    model->lookUp();
    settle();
    EXPECT_EQ(model->error(), "No Jira ticket found for ABC-404.");
    model->setQuery("ABC-40");
    EXPECT_EQ(model->error(), "");
}

TEST_F(JiraLookupDialog, LookingUpAnImportedTicketOpensTheExistingTask) {
    const QString id = openOn({}, {});
    serveIssue(jiraIssueJson("ABC-7", "Ship it"));
    const auto existing = await(
        container.read(jiraTaskImporterProvider)
            ->importIssue(await(lookup()->fetch(id, *JiraTicketRef::parse("ABC-7"))), id, std::nullopt));

    model->setQuery(jira.baseText() + "/browse/abc-7");
    model->primary();
    EXPECT_TRUE(model->loading());
    EXPECT_TRUE(model->primaryBusy());
    settle();
    EXPECT_TRUE(model->alreadyImported());
    EXPECT_FALSE(model->showAssignOption());
    EXPECT_EQ(model->primaryText(), "Open existing task");

    model->primary();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, jiraImportResult(importedTask(existing).id, false, "ABC-7", false));
    EXPECT_EQ(jira.count("PUT", "/rest/api/3/issue/ABC-7/assignee"), 0);
}

TEST_F(JiraLookupDialog, ConfirmingAssignsFirstThenImportsForToday) {
    const QString id = openOn("ABC", {jiraIssueJson("ABC-2", "Free")});
    jira.on("PUT", "/rest/api/3/issue/ABC-2/assignee", Reply::empty(204));
    model->selectTicket(0);
    settle();
    ASSERT_TRUE(model->reassign());

    model->confirm();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->value("created"), true);
    EXPECT_EQ(result->value("reassigned"), true);
    EXPECT_EQ(result->value("issueKey"), "ABC-2");
    EXPECT_EQ(jira.requestsTo("PUT", "/rest/api/3/issue/ABC-2/assignee").at(0).json(),
              QJsonValue(QJsonObject{{"accountId", "me-1"}}));

    const auto task = await(tasks().getTaskById(result->value("taskId").toString()));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->projectId, id);
    EXPECT_EQ(task->scheduledDate, local(2024, 3, 12));
    const auto links = await(tasks().getLinksForTask(task->id));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0].metadata->contains(R"("assignee":"Ada")")) << links[0].metadata->toStdString();
}

TEST_F(JiraLookupDialog, AFailedAssignmentKeepsTheDialogOpenAndImportsNothing) {
    openOn("ABC", {jiraIssueJson("ABC-2", "Free")});
    jira.on("PUT", "/rest/api/3/issue/ABC-2/assignee", Reply::empty(403));
    model->selectTicket(0);
    settle();
    model->confirm();
    settle();
    EXPECT_FALSE(result);
    EXPECT_EQ(model->error(),
              "Jira wouldn't let you reassign this ticket. Check your connection in Settings.");
    EXPECT_TRUE(model->hasIssue());
    EXPECT_FALSE(model->confirming());
    EXPECT_TRUE(await(tasks().getTasksWithLinksActiveSince(local(2024, 1, 1))).empty());

    // Unticked, the import goes ahead without touching the ticket.
    model->setReassign(false);
    model->confirm();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->value("reassigned"), false);
    EXPECT_EQ(jira.count("PUT", "/rest/api/3/issue/ABC-2/assignee"), 1);
}

TEST_F(JiraLookupDialog, OtherLookUpFailuresSayWhatTheServiceSaysOrAGenericSentence) {
    openOn({}, {});
    model->setQuery("https://elsewhere.example/browse/ABC-1");
    model->lookUp();
    settle();
    EXPECT_EQ(model->error(),
              "That link is on a different Jira site than the one you've connected. Paste just the "
              "key, or a link from your connected site.");

    tokens->failWith("The keychain is locked");
    model->setQuery("ABC-1");
    model->lookUp();
    settle();
    EXPECT_EQ(model->error(), "Something went wrong looking up the ticket.");
}

TEST_F(JiraLookupDialog, ALateAnswerAfterTheDialogClosedChangesNothing) {
    openOn({}, {});
    jira.on("GET", "/rest/api/3/issue/ABC-1",
            Reply::json(200, jiraIssueJson("ABC-1", "Late")).after(std::chrono::milliseconds(150)));
    const std::size_t before = jira.requests().size();
    model->setQuery("ABC-1");
    model->lookUp();
    model.reset();
    ASSERT_TRUE(jira.waitForRequests(before + 1));
    // The answer arrives and finds no dialog.
    QTest::qWait(300);
    EXPECT_FALSE(result);
}

// The planner's day is the local calendar day, also where a day starts at 01:00 because midnight is
// skipped (Havana's change to summer time).
TEST(JiraLookupDialogDays, ImportsForTheLocalDayOfTheClock) {
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"America/New_York", QDate(2024, 3, 10), QTime(23, 59)},
        {"America/Havana", QDate(2024, 3, 10), QTime(9, 0)},
        {"America/Havana", QDate(2024, 11, 3), QTime(0, 30)},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        const TestClock clock(QDateTime(c.date, c.time, Qt::LocalTime));
        const ScopedClock scoped(clock);
        TestHttpServer jira;
        QTemporaryDir dir{scratchTemplate()};
        auto tokens = std::make_shared<InMemoryTokenStore>();
        ProviderContainer container{{test::appIntentsOverride(),
                                     appDataDirectoryProvider.overrideWithValue(dir.path()),
                                     tokenStoreProvider.overrideWithValue(tokens)}};
        auto project = ProjectsCompanion::insert("Orvel");
        const QString id = genId();
        project.id = id;
        await(container.read(projectsDaoProvider)->insertProject(project));
        await(container.read(jiraConnectionServiceProvider)->save(id, jira.baseText(), jiraEmail, jiraToken));
        jira.on("GET", "/rest/api/3/issue/ABC-1", Reply::json(200, jiraIssueJson("ABC-1", "Day")));

        JiraLookupDialogModel model;
        std::optional<QVariantMap> result;
        QObject::connect(&model, &JiraLookupDialogModel::finished,
                         [&](const QVariant& r) { result = r.toMap(); });
        model.attach(container);
        ASSERT_TRUE(waitUntil([&] { return model.projects()->count() == 1; }));
        model.chooseProject(id);
        model.setQuery("ABC-1");
        model.lookUp();
        ASSERT_TRUE(waitUntil([&] { return model.hasIssue(); })) << c.zone;
        model.confirm();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << c.zone;
        const auto task =
            await(container.read(tasksDaoProvider)->getTaskById(result->value("taskId").toString()));
        ASSERT_TRUE(task && task->scheduledDate) << c.zone;
        EXPECT_EQ(task->scheduledDate->date(), c.date) << c.zone;
        EXPECT_EQ(*task->scheduledDate, c.date.startOfDay(Qt::LocalTime)) << c.zone;
    }
}
