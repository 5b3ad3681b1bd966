// Looking tickets up, listing what a project can import, assigning and moving tickets, and importing them
// as tasks, against a fake Jira site.
#include "app/core/jira/jira_ticket.h"
#include "tests/app/features/jira/jira_test_fixture.h"

using namespace orvel;
using namespace orvel::test;

using JiraTickets = JiraFixture;

namespace {
const char* const searchPath = "/rest/api/3/search/jql";
const QString fields = QStringLiteral("summary,status,issuetype,priority,assignee");
} // namespace

TEST_F(JiraTickets, FetchBuildsTheIssueFromTheTicket) {
    const QString id = addConnectedProject("Orvel");
    serveIssue(jiraIssueJson("ABC-12", " Fix the login ", "u-2", " Grace "));

    const JiraIssue issue = await(lookup()->fetch(id, *JiraTicketRef::parse("abc-12")));
    EXPECT_EQ(issue, (JiraIssue{"ABC-12", "Fix the login", jira.baseText() + "/browse/ABC-12", "To Do",
                                "Story", "Medium", "Grace", "u-2"}));
    const RecordedRequest& request = jira.requests().back();
    EXPECT_EQ(request.target, "/rest/api/3/issue/ABC-12?fields=" + fields.toUtf8());
    EXPECT_EQ(request.header("authorization"), jiraBasic);
    EXPECT_EQ(request.header("accept"), "application/json");
}

TEST_F(JiraTickets, FetchReadsSparseAndOddFieldsAsUnknown) {
    const QString id = addConnectedProject("Orvel");
    serveIssue(QJsonObject{{"key", "ABC-3"},
                           {"fields", QJsonObject{{"summary", 7},
                                                  {"status", "Done"},
                                                  {"issuetype", QJsonObject{{"name", "  "}}},
                                                  {"assignee", QJsonObject{{"displayName", "Grace"}}}}}});
    const JiraIssue issue = await(lookup()->fetch(id, *JiraTicketRef::parse("ABC-3")));
    EXPECT_EQ(issue.summary, "");
    EXPECT_EQ(issue.taskTitle(), "ABC-3");
    EXPECT_EQ(issue.status, std::nullopt);
    EXPECT_EQ(issue.issueType, std::nullopt);
    EXPECT_EQ(issue.assigneeName, "Grace");
    EXPECT_EQ(issue.assigneeAccountId, std::nullopt);
}

TEST_F(JiraTickets, FetchMapsEveryFailureToItsMessage) {
    const QString id = addConnectedProject("Orvel");
    const auto ticket = *JiraTicketRef::parse("ABC-1");
    struct Case {
        const char* name;
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        {"text", Reply::text(200, "hello"), "Jira returned an unexpected response. Check the site URL."},
        {"list", Reply::json(200, QJsonArray{}), "Jira returned an unexpected response. Check the site URL."},
        {"401", Reply::empty(401), "Jira rejected the request. Check your connection in Settings."},
        {"403", Reply::empty(403), "Jira rejected the request. Check your connection in Settings."},
        {"404", Reply::empty(404), "No Jira ticket found for ABC-1."},
        {"502", Reply::empty(502), "Jira returned 502. Try again later."},
        {"no answer", Reply::cutOffResponse(),
         "Couldn't reach the Jira site. Check your network and try again."},
    };
    for (const Case& c : cases) {
        jira.enqueue("GET", "/rest/api/3/issue/ABC-1", c.reply);
        const QString message = lookupFailure(lookup()->fetch(id, ticket));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
        expectTokenNeverLeaked(message);
    }
}

TEST_F(JiraTickets, FetchRefusesBeforeAnyRequestWithoutAConnectionOrOnAnotherSite) {
    const QString unconnected = addProject("Loose");
    EXPECT_EQ(lookupFailure(lookup()->fetch(unconnected, *JiraTicketRef::parse("ABC-1"))),
              "Connect this project to Jira in its settings before importing tickets.");

    const QString id = addConnectedProject("Orvel");
    EXPECT_EQ(
        lookupFailure(lookup()->fetch(id, *JiraTicketRef::parse("https://other.atlassian.net/browse/ABC-1"))),
        "That link is on a different Jira site than the one you've connected. Paste just the key, or a link "
        "from your connected site.");
    EXPECT_TRUE(jira.requests().empty());

    // The connected host in other letter case is the same site.
    serveIssue(jiraIssueJson("ABC-1", "Same site"));
    const QString sameSite = QStringLiteral("http://LOCALHOST:%1/browse/ABC-1").arg(jira.port());
    ProjectsCompanion onLocalhost;
    onLocalhost.id = id;
    onLocalhost.jiraSiteUrl = QStringLiteral("http://localhost:%1").arg(jira.port());
    await(projects().updateProject(onLocalhost));
    EXPECT_EQ(await(lookup()->fetch(id, *JiraTicketRef::parse(sameSite))).summary, "Same site");
}

TEST_F(JiraTickets, ImportDataListsMyTicketsFirstAndEachOnce) {
    const QString id = addConnectedProject("Orvel", "ABC");
    serveMyself("me-1");
    jira.on("GET", searchPath, [](const RecordedRequest& r) {
        const bool mine = r.queryValue("jql").contains("currentUser()");
        return Reply::json(200, mine ? jiraSearchJson({jiraIssueJson("ABC-5", "Mine, in progress", "me-1"),
                                                       jiraIssueJson("ABC-2", "In both", "me-1")})
                                     : jiraSearchJson({jiraIssueJson("ABC-1", "Someone's", "u-9", "Grace"),
                                                       jiraIssueJson("ABC-2", "In both", "me-1"),
                                                       jiraIssueJson("ABC-3", "Unassigned"), QJsonValue(5)}));
    });

    const JiraProjectImportData data = await(lookup()->loadProjectImportData(id, " ab-c "));
    ASSERT_TRUE(data.currentUser);
    EXPECT_EQ(data.currentUser->accountId, "me-1");
    QStringList listed;
    for (const JiraPickerIssue& entry : data.issues)
        listed << entry.issue.key + (entry.assignedToMe ? "*" : "");
    EXPECT_EQ(listed, QStringList({"ABC-5*", "ABC-2*", "ABC-1", "ABC-3"}));

    // " ab-c " is searched as ABC, with both texts exactly as Jira expects them.
    QStringList jql;
    for (const RecordedRequest& r : jira.requestsTo("GET", searchPath)) {
        jql << r.queryValue("jql");
        EXPECT_EQ(r.queryValue("fields"), fields);
        EXPECT_EQ(r.queryValue("maxResults"), "50");
        EXPECT_EQ(r.header("authorization"), jiraBasic);
    }
    jql.sort();
    EXPECT_EQ(
        jql,
        QStringList(
            {R"(project = "ABC" AND assignee = currentUser() AND statusCategory != "Done" ORDER BY updated DESC)",
             R"(project = "ABC" AND statusCategory = "To Do" ORDER BY updated DESC)"}));
}

TEST_F(JiraTickets, ImportDataRunsBothSearchesAtOnce) {
    const QString id = addConnectedProject("Orvel", "ABC");
    serveMyself();
    jira.on("GET", searchPath, Reply::json(200, jiraSearchJson({})).after(std::chrono::milliseconds(150)));
    await(lookup()->loadProjectImportData(id, "ABC"));
    EXPECT_EQ(jira.count("GET", searchPath), 2);
    EXPECT_EQ(jira.maxInFlight(), 2);
}

TEST_F(JiraTickets, ImportDataWithoutAKnownUserRunsOnlyTheToDoSearch) {
    const QString id = addConnectedProject("Orvel", "ABC");
    jira.on("GET", "/rest/api/3/myself", Reply::empty(500));
    jira.on("GET", searchPath, Reply::json(200, jiraSearchJson({jiraIssueJson("ABC-1", "One", "me-1")})));
    const JiraProjectImportData data = await(lookup()->loadProjectImportData(id, "ABC"));
    EXPECT_EQ(data.currentUser, std::nullopt);
    ASSERT_EQ(data.issues.size(), 1u);
    EXPECT_FALSE(data.issues[0].assignedToMe);
    EXPECT_EQ(jira.count("GET", searchPath), 1);
}

TEST_F(JiraTickets, ImportDataReadsOddSearchAnswers) {
    const QString id = addConnectedProject("Orvel", "ABC");
    serveMyself();
    // A JSON list (or any shape without "issues") is no tickets; text is not a Jira answer.
    jira.enqueue("GET", searchPath, Reply::json(200, QJsonArray{}));
    jira.enqueue("GET", searchPath, Reply::json(200, QJsonArray{}));
    EXPECT_TRUE(await(lookup()->loadProjectImportData(id, "ABC")).issues.empty());
    jira.enqueue("GET", searchPath, Reply::text(200, "maintenance"));
    jira.enqueue("GET", searchPath, Reply::json(200, jiraSearchJson({})));
    EXPECT_EQ(lookupFailure(lookup()->loadProjectImportData(id, "ABC")),
              "Jira returned an unexpected response. Check the site URL.");
    jira.on("GET", searchPath, Reply::empty(404));
    EXPECT_EQ(lookupFailure(lookup()->loadProjectImportData(id, "ABC")),
              "Jira returned 404. Try again later.");

    // A key with nothing left after sanitising asks nothing.
    jira.clearRequests();
    EXPECT_EQ(await(lookup()->loadProjectImportData(id, " -- ")), JiraProjectImportData::empty());
    EXPECT_TRUE(jira.requests().empty());
}

TEST_F(JiraTickets, AssignPutsTheAccountAndMapsFailures) {
    const QString id = addConnectedProject("Orvel");
    jira.enqueue("PUT", "/rest/api/3/issue/ABC-1/assignee", Reply::empty(204));
    await(lookup()->assignIssue(id, "ABC-1", "me-1"));
    const RecordedRequest put = jira.requests().back();
    EXPECT_EQ(put.header("content-type"), "application/json");
    EXPECT_EQ(put.header("authorization"), jiraBasic);
    EXPECT_EQ(put.json(), QJsonValue(QJsonObject{{"accountId", "me-1"}}));

    struct Case {
        Reply reply;
        const char* message;
    };
    const Case cases[] = {
        {Reply::empty(200), ""},
        {Reply::empty(401), "Jira wouldn't let you reassign this ticket. Check your connection in Settings."},
        {Reply::empty(403), "Jira wouldn't let you reassign this ticket. Check your connection in Settings."},
        {Reply::empty(404), "No Jira ticket found for ABC-1."},
        {Reply::empty(500), "Jira returned 500 reassigning the ticket. Try again later."},
        {Reply::cutOffResponse(), "Couldn't reach the Jira site. Check your network and try again."},
    };
    for (const Case& c : cases) {
        jira.enqueue("PUT", "/rest/api/3/issue/ABC-1/assignee", c.reply);
        EXPECT_EQ(lookupFailure(lookup()->assignIssue(id, "ABC-1", "me-1")), QString::fromUtf8(c.message))
            << c.reply.status;
    }
}

TEST_F(JiraTickets, TransitionsAreListedWithTheirDoneFlag) {
    const QString id = addConnectedProject("Orvel");
    jira.on(
        "GET", "/rest/api/3/issue/ABC-1/transitions",
        Reply::json(
            200, QJsonObject{
                     {"transitions",
                      QJsonArray{
                          QJsonObject{{"id", " 31 "},
                                      {"name", "Done"},
                                      {"to", QJsonObject{{"name", "Done"},
                                                         {"statusCategory", QJsonObject{{"key", "DONE"}}}}}},
                          QJsonObject{
                              {"id", "21"},
                              {"name", "Start"},
                              {"to", QJsonObject{{"statusCategory", QJsonObject{{"key", "indeterminate"}}}}}},
                          QJsonValue("junk")}}}));
    const auto list = await(transitions()->availableTransitions(id, *JiraTicketRef::parse("ABC-1")));
    EXPECT_EQ(list, (std::vector<JiraTransition>{{"31", "Done", "Done", true},
                                                 {"21", "Start", std::nullopt, false}}));
    // The same list through the provider the completion follow-ups read.
    EXPECT_EQ(await(container.future(issueTransitionsProvider({id, *JiraTicketRef::parse("abc-1")}))), list);

    jira.on("GET", "/rest/api/3/issue/ABC-1/transitions",
            Reply::json(200, QJsonObject{{"transitions", "none"}}));
    EXPECT_EQ(lookupFailure(transitions()->availableTransitions(id, *JiraTicketRef::parse("ABC-1"))),
              "Jira returned an unexpected response. Check the site URL.");
    EXPECT_EQ(lookupFailure(
                  transitions()->availableTransitions(addProject("Loose"), *JiraTicketRef::parse("ABC-1"))),
              "Connect this project to Jira in its settings before updating tickets.");
}

TEST_F(JiraTickets, TransitionPostsTheIdAndMapsFailures) {
    const QString id = addConnectedProject("Orvel");
    const auto ticket = *JiraTicketRef::parse("ABC-1");
    jira.enqueue("POST", "/rest/api/3/issue/ABC-1/transitions", Reply::empty(204));
    await(transitions()->transition(id, ticket, "31"));
    const RecordedRequest post = jira.requests().back();
    EXPECT_EQ(post.header("content-type"), "application/json");
    EXPECT_EQ(post.json(), QJsonValue(QJsonObject{{"transition", QJsonObject{{"id", "31"}}}}));

    const QString moved =
        "That transition isn't available any more — the ticket may have moved already. Reopen "
        "the prompt to see its current options.";
    struct Case {
        Reply reply;
        QString message;
    };
    const Case cases[] = {
        {Reply::empty(400), moved},
        {Reply::empty(409), moved},
        {Reply::empty(401), "Jira wouldn't let you move this ticket. Check your connection in Settings."},
        {Reply::empty(403), "Jira wouldn't let you move this ticket. Check your connection in Settings."},
        {Reply::empty(404), "No Jira ticket found for ABC-1."},
        {Reply::empty(503), "Jira returned 503 moving the ticket. Try again later."},
        {Reply::cutOffResponse(), "Couldn't reach the Jira site. Check your network and try again."},
    };
    for (const Case& c : cases) {
        jira.enqueue("POST", "/rest/api/3/issue/ABC-1/transitions", c.reply);
        EXPECT_EQ(lookupFailure(transitions()->transition(id, ticket, "31")), c.message) << c.reply.status;
    }
    jira.clearRequests();
    EXPECT_EQ(
        lookupFailure(
            transitions()->transition(id, *JiraTicketRef::parse("https://x.example/browse/ABC-1"), "31")),
        "That link is on a different Jira site than the one you've connected. Paste just the key, or a link "
        "from your connected site.");
    EXPECT_TRUE(jira.requests().empty());
}

TEST_F(JiraTickets, ServicesRefuseAPlainHttpSiteOnAnotherMachine) {
    const QString id = addProject("Orvel");
    // Written past the validation, as an older or hand-edited row might be.
    await(tokens->write("jira_api_token_" + id, jiraToken));
    ProjectsCompanion row;
    row.id = id;
    row.jiraSiteUrl = QStringLiteral("http://jira.example");
    row.jiraEmail = jiraEmail;
    row.jiraTokenRef = "jira_api_token_" + id;
    await(projects().updateProject(row));
    const QString message = lookupFailure(lookup()->fetch(id, *JiraTicketRef::parse("ABC-1")));
    EXPECT_TRUE(message.contains("https://")) << message.toStdString();
    expectTokenNeverLeaked(message);
}

TEST_F(JiraTickets, ImportingTwiceGivesTheSameTaskAndAnotherSiteANewOne) {
    const QString id = addConnectedProject("Orvel");
    auto importer = container.read(jiraTaskImporterProvider);
    const JiraIssue issue{"ABC-7",       "Ship it",    "https://team.atlassian.net/browse/ABC-7",
                          "To Do",       std::nullopt, "High",
                          "Grace \"G\"", "u-2"};
    const QDateTime day = QDateTime(QDate(2024, 3, 12), QTime(0, 0));

    const JiraImportResult first = await(importer->importIssue(issue, id, day));
    ASSERT_TRUE(std::holds_alternative<JiraTaskCreated>(first));
    const Task& task = importedTask(first);
    EXPECT_EQ(task.title, "Ship it");
    EXPECT_EQ(task.projectId, id);
    EXPECT_EQ(task.scheduledDate, day);
    const auto links = await(tasks().getLinksForTask(task.id));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].type, ExternalLinkType::jira);
    EXPECT_EQ(links[0].title, "ABC-7");
    EXPECT_EQ(links[0].externalId, "ABC-7");
    EXPECT_EQ(links[0].url, "https://team.atlassian.net/browse/ABC-7");
    EXPECT_EQ(links[0].metadata,
              R"({"key":"ABC-7","summary":"Ship it","url":"https://team.atlassian.net/browse/ABC-7",)"
              R"("status":"To Do","priority":"High","assignee":"Grace \"G\""})");

    const JiraImportResult again = await(importer->importIssue(issue, id, day));
    ASSERT_TRUE(std::holds_alternative<JiraTaskAlreadyLinked>(again));
    EXPECT_EQ(importedTask(again).id, task.id);

    JiraIssue elsewhere = issue;
    elsewhere.url = "https://other.atlassian.net/browse/ABC-7";
    const JiraImportResult other = await(importer->importIssue(elsewhere, id, day));
    ASSERT_TRUE(std::holds_alternative<JiraTaskCreated>(other));
    EXPECT_NE(importedTask(other).id, task.id);
}

TEST(JiraTicketEntryGuidance, ExampleFollowsThePrefixAndTheBoardSite) {
    struct Case {
        std::optional<QString> board;
        std::optional<QString> prefix;
        const char* example;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "ORV-123 or https://your-team.atlassian.net/browse/ORV-123"},
        {QStringLiteral("https://acme.atlassian.net/jira/software/projects/PAY/boards/3"),
         QStringLiteral(" PAY "), "PAY-123 or https://acme.atlassian.net/browse/PAY-123"},
        {QStringLiteral("acme board"), QStringLiteral("  "),
         "ORV-123 or https://your-team.atlassian.net/browse/ORV-123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JiraTicketEntryGuidance::forProject(c.board, c.prefix).example,
                  QString::fromUtf8(c.example));
    EXPECT_EQ(JiraTicketEntryGuidance::forProject(std::nullopt, QStringLiteral("PAY")).message,
              "Paste a ticket key (PAY-123) or a Jira link.");
}
