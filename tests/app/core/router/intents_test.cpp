#include "app/core/router/intents.h"
#include "app/core/router/router.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

IntentTarget noteOpenAt(const QString& prefix) {
    return {QStringLiteral("note/open"), {}, [prefix](const QVariantMap& arguments) {
                return prefix + arguments.value(QStringLiteral("id")).toString();
            }};
}

std::shared_ptr<const IntentRegistry> taskAndNoteIntents() {
    auto registry = std::make_shared<IntentRegistry>();
    registry->add(
        QStringLiteral("tasks"),
        {QStringLiteral("task/edit"), {QStringLiteral("Orvel.Tasks"), QStringLiteral("TaskDialog")}, {}});
    registry->add(QStringLiteral("notes"), noteOpenAt(QStringLiteral("/notes/")));
    return registry;
}

} // namespace

TEST(Intents, TheCheckNamesEveryIntentWithNoOwnerOrWithTwo) {
    IntentRegistry registry;
    registry.add(
        QStringLiteral("tasks"),
        {QStringLiteral("task/edit"), {QStringLiteral("Orvel.Tasks"), QStringLiteral("TaskDialog")}, {}});
    registry.add(QStringLiteral("notes"), noteOpenAt(QStringLiteral("/notes/")));
    registry.add(QStringLiteral("search"), noteOpenAt(QStringLiteral("/search/")));

    EXPECT_EQ(registry.problems(
                  {QStringLiteral("task/edit"), QStringLiteral("note/open"), QStringLiteral("time/log")}),
              QStringList({QStringLiteral("\"note/open\" is opened by more than one feature: notes, search."),
                           QStringLiteral("No feature opens \"time/log\".")}));
    // Neither a doubled intent nor a missing one opens anything.
    EXPECT_TRUE(registry.find(QStringLiteral("task/edit")));
    EXPECT_FALSE(registry.find(QStringLiteral("note/open")));
    EXPECT_FALSE(registry.find(QStringLiteral("time/log")));
    // Every intent opened from below the features is checked by default.
    EXPECT_EQ(IntentRegistry().problems().size(), openedIntents().size());
}

TEST(Intents, OpeningShowsTheOwnersDialogOrGoesToItsPage) {
    auto navigator = std::make_shared<RootNavigator>();
    navigator->setIntents(taskAndNoteIntents());
    std::optional<QVariant> result;
    auto opening = [](std::shared_ptr<RootNavigator> navigator,
                      std::optional<QVariant>& result) -> QCoro::Task<void> {
        QVariantMap properties{{QStringLiteral("task"), 7}};
        const QString intent = QStringLiteral("task/edit");
        result = co_await navigator->open(intent, std::move(properties));
    };
    auto task = opening(navigator, result);
    ASSERT_EQ(navigator->openDialogs(), QStringList({QStringLiteral("TaskDialog")}));
    EXPECT_EQ(navigator->data(navigator->index(0), RootNavigator::PropertiesRole)
                  .toMap()
                  .value(QStringLiteral("task"))
                  .toInt(),
              7);
    navigator->close(navigator->idOf(QStringLiteral("TaskDialog")), true);
    test::drainEvents();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QVariant(true));

    // A page intent is not a dialog: nothing opens, and the caller goes on at once.
    const QString pageIntent = QStringLiteral("note/open");
    EXPECT_FALSE(test::await(navigator->open(pageIntent)).isValid());
    EXPECT_TRUE(navigator->openDialogs().isEmpty());

    const RouteTable table(
        {Route{QStringLiteral("/today"), QStringLiteral("Today"), {}, {}, {}, {}, {}},
         Route{QStringLiteral("/notes"),
               QStringLiteral("Notes"),
               {},
               {},
               {},
               {},
               {Route{QStringLiteral(":id"), QStringLiteral("NoteEditor"), {}, {}, {}, {}, {}}}}},
        QStringLiteral("/today"));
    Router router(table, QStringLiteral("/today"), navigator);
    router.open(QStringLiteral("note/open"), {{QStringLiteral("id"), QStringLiteral("n1")}});
    EXPECT_EQ(router.location(), QStringLiteral("/notes/n1"));
    // A dialog intent, or one nobody owns, leaves the page where it is.
    router.open(QStringLiteral("task/edit"));
    router.open(QStringLiteral("time/log"));
    EXPECT_EQ(router.location(), QStringLiteral("/notes/n1"));
}
