#pragma once

// Stands in for the system browser in sign-in tests: performs the OAuth redirect itself, with a code, an
// error, a redirect without either, or not at all (the user walked away), or cannot be opened.
//
//   auto browser = std::make_shared<test::ScriptedBrowser>();
//   browser->answer = test::ScriptedBrowser::Answer::error;   // "error=access_denied"
//   ... service.connect() ...
//   QUrlQuery(browser->opened).queryItemValue("scope", QUrl::FullyDecoded)

#include "app/core/oauth/oauth_browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>
#include <qcoro/qcorotask.h>

namespace orvel::test {

class ScriptedBrowser final : public OAuthBrowser {
public:
    enum class Answer { code, error, noCode, none, unavailable };
    Answer answer = Answer::code;
    QString code = QStringLiteral("the-code");
    QString error = QStringLiteral("access_denied");
    // The last page opened, and how many were.
    QUrl opened;
    int openCount = 0;
    QNetworkAccessManager network;

    // The redirect URI the last sign-in listened on.
    QUrl redirectUri() const {
        return QUrl(QUrlQuery(opened).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    }

    QCoro::Task<bool> open(QUrl url) override {
        opened = url;
        ++openCount;
        if (answer == Answer::unavailable) co_return false;
        if (answer == Answer::none) co_return true;
        const QUrlQuery query(url);
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QUrl redirect = redirectUri();
        QUrlQuery back;
        back.addQueryItem(QStringLiteral("state"), state);
        if (answer == Answer::code) back.addQueryItem(QStringLiteral("code"), code);
        if (answer == Answer::error) back.addQueryItem(QStringLiteral("error"), error);
        redirect.setQuery(back);
        // The favicon first, as a browser would, and the right state on another path, as a page that
        // learnt it could: neither ends the wait.
        network.get(QNetworkRequest(redirect.resolved(QUrl(QStringLiteral("/favicon.ico")))));
        QUrl elsewhere = redirect.resolved(QUrl(QStringLiteral("/elsewhere")));
        QUrlQuery stolen;
        stolen.addQueryItem(QStringLiteral("state"), state);
        stolen.addQueryItem(QStringLiteral("code"), QStringLiteral("a-stolen-code"));
        elsewhere.setQuery(stolen);
        network.get(QNetworkRequest(elsewhere));
        network.get(QNetworkRequest(redirect));
        co_return true;
    }
};

} // namespace orvel::test
