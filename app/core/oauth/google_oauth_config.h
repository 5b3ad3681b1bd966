#pragma once

#include "app/core/state/provider.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace orvel {

// Where Google's services answer. One object, so tests point every Google client at a fake on 127.0.0.1.
struct GoogleEndpoints {
    QUrl authorization{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
    QUrl token{QStringLiteral("https://oauth2.googleapis.com/token")};
    // The API root ("drive/v3/" follows it) and the upload root ("upload/drive/v3/" follows it).
    QUrl apiRoot{QStringLiteral("https://www.googleapis.com/")};
    QUrl uploadRoot{QStringLiteral("https://www.googleapis.com/")};
};

// The Google desktop OAuth client: its id and secret come from the environment (ORVEL_GOOGLE_CLIENT_ID,
// ORVEL_GOOGLE_CLIENT_SECRET) rather than the source, and with them the endpoints.
struct GoogleOAuthConfig {
    QString clientId;
    QString clientSecret;
    GoogleEndpoints endpoints;

    bool isConfigured() const { return !clientId.isEmpty(); }
    static GoogleOAuthConfig fromEnvironment();
};

inline const Provider<GoogleOAuthConfig> googleOAuthConfigProvider{
    "googleOAuthConfigProvider", [](Ref&) { return GoogleOAuthConfig::fromEnvironment(); }};

} // namespace orvel
