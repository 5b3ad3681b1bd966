#include "app/core/github/github_repository_link.h"

#include "app/core/github/github_host.h"

namespace orvel {

QString GithubRepositoryLinkInput::label() const {
    return host == publicGithubHost() ? slug() : key();
}

} // namespace orvel
