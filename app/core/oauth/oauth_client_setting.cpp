#include "app/core/oauth/oauth_client_setting.h"

#include <QtGlobal>

namespace orvel {

QString oauthClientSetting(const char* variable, const QString& builtIn) {
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    return fromEnvironment.isEmpty() ? builtIn.trimmed() : fromEnvironment;
}

} // namespace orvel
