// A project's Jira connection against a fake site: saving, clearing, loading credentials and testing them.
#include "tests/app/features/jira/jira_test_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QDir>
#include <QFile>

using namespace orvel;
using namespace orvel::test;

using JiraConnection = JiraFixture;

namespace {

QString connectionFailure(QCoro::Task<void>&& task) {
    try {
        await(std::move(task));
    } catch (const JiraConnectionException& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(JiraConnection, SaveStoresTheTokenInTheTokenStoreAndTheRestOnTheProject) {
    const TestClock clock(local(2024, 3, 12, 10, 0));
    const ScopedClock scoped(clock);
    const QString id = addProject("Orvel");

    await(
        connection()->save(id, " https://team.atlassian.net// ", " ada@example.com ", " " + jiraToken + " "));

    const Project row = project(id);
    EXPECT_EQ(row.jiraSiteUrl, "https://team.atlassian.net");
    EXPECT_EQ(row.jiraEmail, jiraEmail);
    EXPECT_EQ(row.jiraTokenRef, "jira_api_token_" + id);
    EXPECT_EQ(row.updatedAt, local(2024, 3, 12, 10, 0));
    EXPECT_EQ(tokens->entries().value("jira_api_token_" + id), jiraToken);
    EXPECT_EQ(JiraConnectionService::tokenRefFor(id), "jira_api_token_" + id);

    // The token never reaches the database files.
    for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(jiraToken.toUtf8())) << file.fileName().toStdString();
    }
    const auto stored = await(connection()->loadCredentials(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (JiraCredentials{"https://team.atlassian.net", jiraEmail, jiraToken}));
}

TEST_F(JiraConnection, SaveRefusesWithTheFirstProblemAndKeepsNothing) {
    const QString id = addProject("Orvel");
    struct Case {
        const char* url;
        const char* email;
        const char* token;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "", "Enter your Jira site URL."},
        {"team", "", "", "Enter a full URL, e.g. https://your-team.atlassian.net."},
        {"http://team.atlassian.net", "ada@example.com", "t",
         "Use the site's https:// address: over http your email and API token would travel unencrypted."},
        {"https://team.atlassian.net", "ada", "", "Enter a valid email address."},
        {"https://team.atlassian.net", "ada@example.com", " ", "Enter your Jira API token."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionFailure(connection()->save(id, c.url, c.email, c.token)),
                  QString::fromUtf8(c.message))
            << c.url;
    EXPECT_TRUE(tokens->entries().isEmpty());
    EXPECT_EQ(project(id).jiraSiteUrl, std::nullopt);
}

TEST_F(JiraConnection, ClearForgetsTokenAndConnection) {
    const QString id = addConnectedProject("Orvel");
    await(connection()->clear(id));
    const Project row = project(id);
    EXPECT_EQ(row.jiraSiteUrl, std::nullopt);
    EXPECT_EQ(row.jiraEmail, std::nullopt);
    EXPECT_EQ(row.jiraTokenRef, std::nullopt);
    EXPECT_TRUE(tokens->entries().isEmpty());
    EXPECT_EQ(await(connection()->loadCredentials(id)), std::nullopt);
}

TEST_F(JiraConnection, CredentialsNeedEveryPart) {
    const QString id = addConnectedProject("Orvel");
    EXPECT_TRUE(await(connection()->loadCredentials(id)));
    EXPECT_EQ(await(connection()->loadCredentials("no-such-project")), std::nullopt);

    // The token gone from the store.
    await(tokens->remove("jira_api_token_" + id));
    EXPECT_EQ(await(connection()->loadCredentials(id)), std::nullopt);

    // The e-mail blanked on the row.
    await(connection()->save(id, jira.baseText(), jiraEmail, jiraToken));
    ProjectsCompanion blank;
    blank.id = id;
    blank.jiraEmail = QStringLiteral("  ");
    await(projects().updateProject(blank));
    EXPECT_EQ(await(connection()->loadCredentials(id)), std::nullopt);
}

TEST_F(JiraConnection, VerifyAnswersEveryOutcomeWithItsMessage) {
    const JiraCredentials credentials{jira.baseText(), jiraEmail, jiraToken};
    struct Case {
        const char* name;
        Reply reply;
        JiraVerificationResult expected;
    };
    const Case cases[] = {
        {"ok", Reply::json(200, QJsonObject{{"accountId", "a-1"}, {"displayName", "Ada L"}}),
         JiraVerificationSuccess{"Ada L"}},
        {"ok without a name", Reply::json(200, QJsonObject{{"accountId", "a-1"}}), JiraVerificationSuccess{}},
        {"not json", Reply::text(200, "<html>Welcome</html>", "text/html"),
         JiraVerificationFailure{"That URL responded, but not like a Jira site. Check the site URL."}},
        {"no account", Reply::json(200, QJsonObject{{"accountId", ""}}),
         JiraVerificationFailure{"That URL responded, but not like a Jira site. Check the site URL."}},
        {"a list", Reply::json(200, QJsonArray{}),
         JiraVerificationFailure{"That URL responded, but not like a Jira site. Check the site URL."}},
        {"401", Reply::empty(401),
         JiraVerificationFailure{"Authentication failed. Check the account email and API token."}},
        {"403", Reply::empty(403),
         JiraVerificationFailure{"Authentication failed. Check the account email and API token."}},
        {"404", Reply::empty(404), JiraVerificationFailure{"Jira site not found. Check the site URL."}},
        {"500", Reply::text(500, "oops"),
         JiraVerificationFailure{"Jira returned 500. Check the connection details."}},
        {"no answer", Reply::cutOffResponse(),
         JiraVerificationFailure{"Couldn't reach the Jira site. Check the URL and your network."}},
    };
    for (const Case& c : cases) {
        jira.enqueue("GET", "/rest/api/3/myself", c.reply);
        const JiraVerificationResult result = await(connection()->verify(credentials));
        EXPECT_EQ(result, c.expected) << c.name;
        if (const auto* failure = std::get_if<JiraVerificationFailure>(&result))
            expectTokenNeverLeaked(failure->message);
    }
    for (const RecordedRequest& request : jira.requests()) {
        EXPECT_EQ(request.header("authorization"), jiraBasic);
        EXPECT_EQ(request.header("accept"), "application/json");
    }
}

TEST_F(JiraConnection, VerifyNeverSendsTheTokenOverPlainHttpToAnotherMachine) {
    TestHttpServer elsewhere;
    const JiraCredentials credentials{QStringLiteral("http://localhost.example:%1").arg(elsewhere.port()),
                                      jiraEmail, jiraToken};
    const auto result = await(connection()->verify(credentials));
    ASSERT_TRUE(std::holds_alternative<JiraVerificationFailure>(result));
    EXPECT_TRUE(std::get<JiraVerificationFailure>(result).message.contains("https://"));
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(JiraConnection, VerifyDoesNotFollowARedirectToAnotherSite) {
    TestHttpServer elsewhere;
    jira.on("GET", "/rest/api/3/myself",
            Reply::redirect(
                302, QUrl(QStringLiteral("http://localhost:%1/rest/api/3/myself").arg(elsewhere.port()))));
    const auto result = await(connection()->verify({jira.baseText(), jiraEmail, jiraToken}));
    EXPECT_EQ(result, JiraVerificationResult(
                          JiraVerificationFailure{"Jira returned 302. Check the connection details."}));
    EXPECT_TRUE(elsewhere.requests().empty());
}
