// A drop between rows becomes a new order, and a drag's payload survives the trip through QML.
#include "app/shared/widgets/tasks/task_drag.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace orvel;

TEST(TaskDrag, ReorderedIdsCountSlotsAsShownBeforeTheMove) {
    struct Case {
        const char* name;
        QStringList ids;
        QString moved;
        int slot;
        QStringList expected;
    };
    const QStringList abc{"a", "b", "c"};
    const Case cases[] = {
        {"onto its own slot", abc, "a", 0, abc},
        {"just below itself", abc, "a", 1, abc},
        {"one down", abc, "a", 2, {"b", "a", "c"}},
        {"to the end", abc, "a", 3, {"b", "c", "a"}},
        {"last to the top", abc, "c", 0, {"c", "a", "b"}},
        {"middle up", abc, "b", 0, {"b", "a", "c"}},
        {"past the end", abc, "a", 9, {"b", "c", "a"}},
        {"before the start", abc, "c", -4, {"c", "a", "b"}},
        {"absent, inside", abc, "x", 1, {"a", "x", "b", "c"}},
        {"absent, past the end", abc, "x", 7, {"a", "b", "c", "x"}},
        {"into an empty list", {}, "x", 0, {"x"}},
    };
    for (const Case& c : cases) {
        const QStringList input = c.ids;
        EXPECT_EQ(reorderedTaskIds(input, c.moved, c.slot), c.expected) << c.name;
        EXPECT_EQ(input, c.ids) << c.name << ": the input is left as it was";
    }
}

TEST(TaskDrag, PayloadFromQmlValues) {
    const DraggableTask made = TaskDrag::payload("t-1", "Write report", QStringLiteral("#2D7DA0"));
    EXPECT_EQ(made.color, QColor(0x2D, 0x7D, 0xA0));
    EXPECT_EQ(DraggableTask::fromVariant(QVariant::fromValue(made)), made);

    const auto fromMap = DraggableTask::fromVariant(
        QVariantMap{{"taskId", "t-2"}, {"title", "Review"}, {"color", QColor(Qt::red)}});
    ASSERT_TRUE(fromMap);
    EXPECT_EQ(fromMap->taskId, "t-2");
    EXPECT_EQ(fromMap->color, QColor(Qt::red));

    EXPECT_FALSE(TaskDrag::payload("t-3", "No project").color.isValid());
    EXPECT_FALSE(DraggableTask::fromVariant(QVariantMap{{"title", "No id"}}));
    EXPECT_FALSE(DraggableTask::fromVariant(QStringLiteral("t-1")));
    EXPECT_FALSE(DraggableTask::fromVariant({}));
}
