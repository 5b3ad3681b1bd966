// Every intent opened from below the features has one owner in the app, each dialog it names exists, and
// the stand-in the other suites use (tests/support/app_intents.h) opens the same things.
#include "app/shell/app_features.h"
#include "tests/support/app_intents.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AppIntents, EachHasOneOwnerWhoseDialogOrPageExists) {
    const auto registry = intentRegistryOf(appFeatures());
    EXPECT_TRUE(registry->problems().isEmpty()) << registry->problems().join('\n').toStdString();
    const auto table = routeTableOf(appFeatures());
    const QVariantMap arguments{{QStringLiteral("id"), QStringLiteral("n1")}};
    for (const QString& intent : openedIntents()) {
        const IntentTarget* target = registry->find(intent);
        ASSERT_TRUE(target) << intent.toStdString();
        if (target->location) {
            EXPECT_TRUE(table->match(target->location(arguments))) << intent.toStdString();
        } else {
            EXPECT_FALSE(target->dialog.url().isEmpty()) << intent.toStdString();
        }

        const IntentTarget* standIn = test::appIntents()->find(intent);
        ASSERT_TRUE(standIn) << intent.toStdString();
        EXPECT_EQ(standIn->dialog, target->dialog) << intent.toStdString();
        if (target->location) {
            EXPECT_EQ(standIn->location(arguments), target->location(arguments)) << intent.toStdString();
        }
    }
}
