#pragma once

#include "app/core/state/provider.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace orvel {

class SnackBarMessenger;

// Hands a URL to the desktop (the default browser, or the app that owns the scheme). Tests put a fake in
// its place.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool open(const QUrl& url) = 0;
};

extern const Provider<std::shared_ptr<UrlOpener>> urlOpenerProvider;

// Links come from agents, Jira and GitHub: only an http or https address with a host goes to the desktop,
// never a file, a script or another app's scheme.
bool isOpenableExternalLink(const QString& url);

inline const QString linkNotOpenedMessage = QStringLiteral("Couldn't open the link");

// Opens the link, or says "Couldn't open the link" on the messenger when there is one. True when opened.
bool openExternalLink(UrlOpener& opener, SnackBarMessenger* messenger, const QString& url);

} // namespace orvel
