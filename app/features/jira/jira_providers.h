#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/jira/jira_client_providers.h"
#include "app/core/jira/jira_connection_service.h"
#include "app/core/jira/jira_services.h"
#include "app/core/jira/jira_ticket_service.h"
#include "app/core/network/http_client.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/jira/jira_task_import.h"
#include "app/features/jira/jira_transition_service.h"

#include <memory>
#include <utility>

namespace orvel {

inline const Provider<std::shared_ptr<JiraTransitionService>> jiraTransitionServiceProvider{
    "jiraTransitionServiceProvider", [](Ref& ref) -> std::shared_ptr<JiraTransitionService> {
        return std::make_shared<DefaultJiraTransitionService>(ref.watch(jiraConnectionServiceProvider),
                                                              ref.watch(httpClientProvider));
    }};

inline const Provider<std::shared_ptr<JiraTaskImporter>> jiraTaskImporterProvider{
    "jiraTaskImporterProvider",
    [](Ref& ref) { return std::make_shared<JiraTaskImporter>(ref.watch(tasksDaoProvider)); }};

namespace detail {
// The service stays alive until its answer is in, whatever the provider does meanwhile.
inline QCoro::Task<JiraProjectImportData> loadImportData(std::shared_ptr<JiraTicketLookupService> service,
                                                         QString projectId, QString projectKey) {
    co_return co_await service->loadProjectImportData(std::move(projectId), std::move(projectKey));
}
inline QCoro::Task<std::vector<JiraTransition>>
loadTransitions(std::shared_ptr<JiraTransitionService> service, QString projectId, JiraTicketRef ticket) {
    co_return co_await service->availableTransitions(std::move(projectId), std::move(ticket));
}
} // namespace detail

// A project's importable tickets, keyed by (project id, Jira project key); kept while someone watches.
inline const FutureProviderFamily<JiraProjectImportData, std::pair<QString, QString>>
    projectImportIssuesProvider{"projectImportIssuesProvider",
                                [](Ref& ref, const std::pair<QString, QString>& key) {
                                    return detail::loadImportData(ref.watch(jiraTicketLookupServiceProvider),
                                                                  key.first, key.second);
                                },
                                Lifetime::autoDispose};

// The transitions a ticket can take now, keyed by (project id, ticket).
inline const FutureProviderFamily<std::vector<JiraTransition>, std::pair<QString, JiraTicketRef>>
    issueTransitionsProvider{"issueTransitionsProvider",
                             [](Ref& ref, const std::pair<QString, JiraTicketRef>& key) {
                                 return detail::loadTransitions(ref.watch(jiraTransitionServiceProvider),
                                                                key.first, key.second);
                             },
                             Lifetime::autoDispose};

} // namespace orvel
