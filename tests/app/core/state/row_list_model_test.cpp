#include "app/core/state/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct Fruit {
    QString name;
    int count = 0;
    bool operator==(const Fruit&) const = default;
};

class FruitModel : public RowListModel<Fruit> {
public:
    FruitModel()
        : RowListModel({{"name", [](const Fruit& f) { return QVariant(f.name); }},
                        {"count", [](const Fruit& f) { return QVariant(f.count); }}},
                       nullptr, /*displayRole*/ 0) {}
};

} // namespace

TEST(RowListModel, RowsAnswerTheirRolesAndTheCountIsToldOnlyWhenItChanges) {
    FruitModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy counts(&model, &RowListModelBase::countChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    EXPECT_TRUE(model.setRows({{"Apple", 3}, {"Pear", 1}}));
    EXPECT_EQ(model.property("count").toInt(), 2);
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), "name");
    EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 2).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "Apple");
    EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 3).isValid()) << "no such role";

    EXPECT_FALSE(model.setRows({{"Apple", 3}, {"Pear", 1}})) << "equal rows change nothing";
    EXPECT_TRUE(model.setRows({{"Apple", 4}, {"Fig", 1}}));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(counts.count(), 1) << "the count stayed at two";
    EXPECT_TRUE(model.setRows({}));
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

struct Job {
    QString key;
    QString title;
    bool busy = false;
    bool operator==(const Job&) const = default;
};

class JobModel : public RowListModel<Job> {
public:
    JobModel() : RowListModel({{"title", [](const Job& j) { return QVariant(j.title); }}}) {}
};

} // namespace

TEST(RowListModel, AFlagOnlyChangeFlipsRowsInPlaceAndAnyOtherChangeResets) {
    JobModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({{"a", "Draft"}, {"b", "Send"}, {"c", "File"}});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setRows({{"a", "Draft"}, {"b", "Send", true}, {"c", "File", true}}, &Job::busy));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 2) << "one signal per flipped row";
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 2);
    EXPECT_TRUE(model.rows()[2].busy);

    EXPECT_FALSE(model.setRows({{"a", "Draft"}, {"b", "Send", true}, {"c", "File", true}}, &Job::busy));
    EXPECT_EQ(changed.count(), 2);

    // A flag flip beside another change, or a different count, replaces the rows.
    EXPECT_TRUE(model.setRows({{"a", "Draft", true}, {"b", "Sent", true}, {"c", "File", true}}, &Job::busy));
    EXPECT_TRUE(model.setRows({{"a", "Draft", true}}, &Job::busy));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(changed.count(), 2);
}

TEST(BusyRowKeys, ARowTakesOneActionAtATimeAndForgetsItsMarkWhenItLeaves) {
    BusyRowKeys busy;
    std::vector<Job> first{{"a", "Draft"}, {"b", "Send"}};
    QList<Job> second{{"c", "File"}};

    EXPECT_TRUE(busy.start("b"));
    EXPECT_FALSE(busy.start("b")) << "busy with its first action";
    EXPECT_TRUE(busy.start("c"));
    busy.mark(first, second);
    EXPECT_FALSE(first[0].busy);
    EXPECT_TRUE(first[1].busy);
    EXPECT_TRUE(second[0].busy) << "a key shown in the second list is kept";

    first.pop_back(); // "b" left the list
    busy.mark(first, second);
    EXPECT_FALSE(busy.finish("b"));
    EXPECT_TRUE(busy.finish("c"));
    EXPECT_TRUE(busy.start("b"));
}
