#pragma once

// Stands in for the desktop's link handler in link and sign-in tests: keeps every URL it is handed and
// opens it or refuses, as the test says. It serves both shapes the app takes an opener in: the shared
// widgets' `UrlOpener` (urlOpenerProvider) and a plain function (githubUrlOpenerProvider).
//
//   auto links = std::make_shared<test::FakeLinkOpener>();
//   ProviderContainer container{{urlOpenerProvider.overrideWithValue(links->asUrlOpener())}};
//   ... click the link ...
//   EXPECT_EQ(links->texts(), QStringList{"https://example.com/a"});

#include "app/shared/widgets/layout/external_link.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace orvel::test {

class FakeLinkOpener final : public UrlOpener, public std::enable_shared_from_this<FakeLinkOpener> {
public:
    QList<QUrl> opened;
    // The desktop has nothing to open links with.
    bool refuses = false;

    bool open(const QUrl& url) override {
        opened << url;
        return !refuses;
    }

    // What was opened, as text.
    QStringList texts(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const {
        QStringList result;
        for (const QUrl& url : opened)
            result << url.toString(options);
        return result;
    }

    std::shared_ptr<UrlOpener> asUrlOpener() { return shared_from_this(); }
    // For the providers that take the opener as a function.
    std::function<bool(const QUrl&)> asFunction() {
        return [self = shared_from_this()](const QUrl& url) { return self->open(url); };
    }
};

} // namespace orvel::test
