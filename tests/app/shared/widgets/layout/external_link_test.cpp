// Links from agents, Jira and GitHub reach the desktop only as web addresses.
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/fake_link_opener.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orvel;

TEST(ExternalLink, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://acme.atlassian.net/browse/PAY-12", true},
        {"HTTP://github.com/orvel/orvel/pull/7", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not a url", false},
        {"https://", false},
        {"slack://channel?id=1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        test::FakeLinkOpener opener;
        SnackBarMessenger messenger;
        EXPECT_EQ(openExternalLink(opener, &messenger, QString::fromUtf8(c.url)), c.opens) << c.url;
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0) << c.url;
        EXPECT_EQ(messenger.current() ? messenger.current()->text() : QString(),
                  c.opens ? QString() : QStringLiteral("Couldn't open the link"))
            << c.url;
    }
}

TEST(ExternalLink, ADesktopThatCannotOpenItIsReported) {
    test::FakeLinkOpener opener;
    opener.refuses = true;
    SnackBarMessenger messenger;
    EXPECT_FALSE(openExternalLink(opener, &messenger, QStringLiteral("https://example.com")));
    ASSERT_TRUE(messenger.current());
    EXPECT_EQ(messenger.current()->text(), "Couldn't open the link");
    // Without a snack-bar host there is nobody to tell, and nothing fails.
    EXPECT_FALSE(openExternalLink(opener, nullptr, QStringLiteral("https://example.com")));
}
