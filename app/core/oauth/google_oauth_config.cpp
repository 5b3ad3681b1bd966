#include "app/core/oauth/google_oauth_config.h"

#include <QProcessEnvironment>

namespace orvel {

GoogleOAuthConfig GoogleOAuthConfig::fromEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    GoogleOAuthConfig config;
    config.clientId = environment.value(QStringLiteral("ORVEL_GOOGLE_CLIENT_ID"));
    config.clientSecret = environment.value(QStringLiteral("ORVEL_GOOGLE_CLIENT_SECRET"));
    return config;
}

} // namespace orvel
