#include "app/core/oauth/google_oauth_config.h"

#include "app/core/oauth/oauth_client_setting.h"

#ifndef ORVEL_GOOGLE_CLIENT_ID
#define ORVEL_GOOGLE_CLIENT_ID ""
#endif
#ifndef ORVEL_GOOGLE_CLIENT_SECRET
#define ORVEL_GOOGLE_CLIENT_SECRET ""
#endif

namespace orvel {

GoogleOAuthConfig GoogleOAuthConfig::fromSettings(const QString& builtInClientId,
                                                  const QString& builtInClientSecret) {
    GoogleOAuthConfig config;
    config.clientId = oauthClientSetting("ORVEL_GOOGLE_CLIENT_ID", builtInClientId);
    config.clientSecret = oauthClientSetting("ORVEL_GOOGLE_CLIENT_SECRET", builtInClientSecret);
    return config;
}

GoogleOAuthConfig GoogleOAuthConfig::fromEnvironment() {
    return fromSettings(QStringLiteral(ORVEL_GOOGLE_CLIENT_ID), QStringLiteral(ORVEL_GOOGLE_CLIENT_SECRET));
}

} // namespace orvel
