#include "app/features/activity/git_context.h"

namespace orvel {

// Repositories are not looked up yet: every sample goes without one.
std::optional<GitContext> resolveGitContext(const QString&) {
    return std::nullopt;
}

} // namespace orvel
