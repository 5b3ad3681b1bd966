#pragma once

#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/database_provider.h"

namespace orvel {

// The stored GitHub connections, oldest first; the settings sheet shows their number.
inline const StreamProvider<std::vector<GithubConnection>> githubConnectionsProvider{
    "githubConnectionsProvider",
    [](Ref& ref) { return ref.watch(githubConnectionsDaoProvider)->watchConnections(); }};

} // namespace orvel
