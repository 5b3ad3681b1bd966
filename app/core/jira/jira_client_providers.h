#pragma once

// The Jira client everyone shares: the Jira screens and the context pack's live ticket statuses.
#include "app/core/database/database_provider.h"
#include "app/core/jira/jira_connection_service.h"
#include "app/core/jira/jira_ticket_service.h"
#include "app/core/network/http_client.h"
#include "app/core/storage/secure_token_store.h"

#include <memory>

namespace orvel {

inline const Provider<std::shared_ptr<JiraConnectionService>> jiraConnectionServiceProvider{
    "jiraConnectionServiceProvider", [](Ref& ref) -> std::shared_ptr<JiraConnectionService> {
        return std::make_shared<DefaultJiraConnectionService>(
            ref.watch(projectsDaoProvider), ref.watch(tokenStoreProvider), ref.watch(httpClientProvider));
    }};

inline const Provider<std::shared_ptr<JiraTicketLookupService>> jiraTicketLookupServiceProvider{
    "jiraTicketLookupServiceProvider", [](Ref& ref) -> std::shared_ptr<JiraTicketLookupService> {
        return std::make_shared<DefaultJiraTicketLookupService>(ref.watch(jiraConnectionServiceProvider),
                                                                ref.watch(httpClientProvider));
    }};

} // namespace orvel
