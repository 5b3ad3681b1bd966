#pragma once

#include <QString>

namespace orvel {

// An OAuth client's id (or a desktop client's secret, which Google does not treat as confidential) is a
// build setting compiled into the app; the environment variable of the same name, when set and not blank,
// replaces it for one run, so a packager builds theirs in and a developer tries another without
// rebuilding.
QString oauthClientSetting(const char* variable, const QString& builtIn);

} // namespace orvel
