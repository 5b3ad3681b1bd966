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
