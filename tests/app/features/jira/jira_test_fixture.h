#pragma once

// A fake Jira Cloud site on 127.0.0.1 and a provider container whose projects can be connected to it,
// with the token store in memory.

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/jira/jira_importer_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel::test {

inline const QString jiraEmail = QStringLiteral("ada@example.com");
inline const QString jiraToken = QStringLiteral("s3cret-T0KEN");
// "Basic " + Base64 of "ada@example.com:s3cret-T0KEN".
inline const QByteArray jiraBasic = "Basic YWRhQGV4YW1wbGUuY29tOnMzY3JldC1UMEtFTg==";

// An issue as the REST API sends it.
inline QJsonObject jiraIssueJson(const QString& key, const QString& summary, const QString& assigneeId = {},
                                 const QString& assigneeName = {}) {
    QJsonObject fields{{"summary", summary},
                       {"status", QJsonObject{{"name", "To Do"}}},
                       {"issuetype", QJsonObject{{"name", "Story"}}},
                       {"priority", QJsonObject{{"name", "Medium"}}}};
    fields.insert("assignee", assigneeId.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(QJsonObject{{"accountId", assigneeId},
                                                                            {"displayName", assigneeName}}));
    return {{"key", key}, {"fields", fields}};
}

inline QJsonObject jiraSearchJson(const QJsonArray& issues) {
    return {{"issues", issues}};
}

class JiraFixture : public ::testing::Test {
protected:
    TestHttpServer jira;
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 tokenStoreProvider.overrideWithValue(tokens)}};

    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }
    TasksDao& tasks() { return *container.read(tasksDaoProvider); }
    std::shared_ptr<JiraConnectionService> connection() {
        return container.read(jiraConnectionServiceProvider);
    }
    std::shared_ptr<JiraTicketLookupService> lookup() {
        return container.read(jiraTicketLookupServiceProvider);
    }
    std::shared_ptr<JiraTransitionService> transitions() {
        return container.read(jiraTransitionServiceProvider);
    }

    QString addProject(const QString& name, const QString& prefix = {},
                       ProjectStatus status = ProjectStatus::active) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.status = status;
        if (!prefix.isEmpty()) project.jiraTicketPrefix = prefix;
        await(projects().insertProject(project));
        return id;
    }
    // A project connected to the fake site.
    QString addConnectedProject(const QString& name, const QString& prefix = {},
                                ProjectStatus status = ProjectStatus::active) {
        const QString id = addProject(name, prefix, status);
        await(connection()->save(id, jira.baseText(), jiraEmail, jiraToken));
        return id;
    }
    Project project(const QString& id) { return *await(projects().getProjectById(id)); }

    void serveMyself(const QString& accountId = QStringLiteral("me-1"),
                     const QString& name = QStringLiteral("Ada")) {
        jira.on("GET", "/rest/api/3/myself",
                Reply::json(200, QJsonObject{{"accountId", accountId}, {"displayName", name}}));
    }
    void serveIssue(const QJsonObject& issue) {
        jira.on("GET", "/rest/api/3/issue/" + issue.value("key").toString(), Reply::json(200, issue));
    }

    // The message of the JiraLookupException the task ends in; empty when it succeeds.
    template <typename T> QString lookupFailure(QCoro::Task<T>&& task) {
        try {
            await(std::move(task));
        } catch (const JiraLookupException& e) {
            return e.message();
        }
        return {};
    }

    // No request and no message of any kind ever carries the token.
    void expectTokenNeverLeaked(const QString& text) {
        EXPECT_FALSE(text.contains(jiraToken)) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(jiraBasic.mid(6)))) << text.toStdString();
    }
};

} // namespace orvel::test
