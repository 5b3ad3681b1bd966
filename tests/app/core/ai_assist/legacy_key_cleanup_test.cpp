#include "app/core/ai_assist/legacy_key_cleanup.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {
QStringList debugMessages;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    debugMessages << message;
}
} // namespace

TEST(LegacyKeyCleanup, RemovesOnlyTheLegacyKey) {
    auto store = std::make_shared<InMemoryTokenStore>();
    test::await(store->write(QStringLiteral("brevant.api_key"), QStringLiteral("old")));
    test::await(store->write(QStringLiteral("mcp_server.token"), QStringLiteral("keep")));
    test::await(removeLegacyBrevantKey(store));
    EXPECT_EQ(test::await(store->read(QStringLiteral("brevant.api_key"))), std::nullopt);
    EXPECT_EQ(test::await(store->read(QStringLiteral("mcp_server.token"))), QStringLiteral("keep"));
    // Nothing left to delete is not a failure.
    EXPECT_NO_THROW(test::await(removeLegacyBrevantKey(store)));
}

TEST(LegacyKeyCleanup, AFailureIsOnlyReportedToTheDebugConsole) {
    auto store = std::make_shared<InMemoryTokenStore>();
    store->failWith(QStringLiteral("The keychain is locked"));
    debugMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    EXPECT_NO_THROW(test::await(removeLegacyBrevantKey(store)));
    qInstallMessageHandler(previous);
    EXPECT_EQ(debugMessages,
              QStringList({"Could not remove the legacy Brevant API key: The keychain is locked"}));
}
