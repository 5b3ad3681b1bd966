#pragma once

#include <QString>

namespace orvel {

// The public GitHub web host: the default host of a repository link.
QString publicGithubHost();

} // namespace orvel
