#include "app/features/github/github_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcGitHub, "orvel.github")

} // namespace orvel
