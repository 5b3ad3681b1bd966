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

// The Google desktop OAuth client and the endpoints it signs in at. Its id and secret are the build
// settings ORVEL_GOOGLE_CLIENT_ID and ORVEL_GOOGLE_CLIENT_SECRET, which environment variables of the same
// names replace at run time (oauth_client_setting.h); without an id, Google sign-in stays off.
struct GoogleOAuthConfig {
    QString clientId;
    QString clientSecret;
    GoogleEndpoints endpoints;
    // What calendar sign-in asks for: reading calendars, writing events (declines, working locations) and
    // who signed in.
    QStringList scopes{QStringLiteral("https://www.googleapis.com/auth/calendar.readonly"),
                       QStringLiteral("https://www.googleapis.com/auth/calendar.events"),
                       QStringLiteral("openid"), QStringLiteral("email"), QStringLiteral("profile")};

    bool isConfigured() const { return !clientId.isEmpty(); }
    // From the values the build supplies, each replaced by its environment variable when that is set.
    static GoogleOAuthConfig fromSettings(const QString& builtInClientId, const QString& builtInClientSecret);
    // The configuration of this build and run.
    static GoogleOAuthConfig fromEnvironment();
};

inline const Provider<GoogleOAuthConfig> googleOAuthConfigProvider{
    "googleOAuthConfigProvider", [](Ref&) { return GoogleOAuthConfig::fromEnvironment(); }};

} // namespace orvel
