#include "app/core/github/github_host.h"

namespace orvel {

QString publicGithubHost() {
    return QStringLiteral("github.com");
}

} // namespace orvel
