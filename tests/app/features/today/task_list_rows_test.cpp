// The Today list's rows change in place: a new list is applied as the inserts, removals, moves and
// changes that lead to it, so rows the user sees (and the one being dragged) keep their delegates; a
// row dragged to the other end of a long list is one move, not a move of every row between.
#include "app/features/today/task_list_rows.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// "Htoday a b Etoday Hbacklog k": a heading, tasks and an end row per section; "b*" is task b with new
// content (a new title).
std::vector<TaskListRow> rowsOf(const QString& spec) {
    std::vector<TaskListRow> rows;
    QString section;
    for (const QString& token : spec.split(u' ', Qt::SkipEmptyParts)) {
        TaskListRow row;
        if (token.startsWith(u'H') || token.startsWith(u'E')) {
            section = token.mid(1);
            row.kind = token.startsWith(u'H') ? TaskListRow::Kind::heading : TaskListRow::Kind::end;
            row.section = section;
            row.heading = section.toUpper();
        } else {
            row.section = section;
            row.taskId = token.chopped(token.endsWith(u'*') ? 1 : 0);
            row.title = row.taskId + (token.endsWith(u'*') ? QStringLiteral(" (edited)") : QString());
        }
        rows.push_back(row);
    }
    return rows;
}

QString spec(const std::vector<TaskListRow>& rows) {
    QStringList tokens;
    for (const TaskListRow& row : rows)
        tokens << row.key();
    return tokens.join(u' ');
}

QString longList(int count, bool firstLast) {
    QStringList tokens{QStringLiteral("Hbacklog")};
    if (!firstLast) tokens << QStringLiteral("t0");
    for (int i = 1; i < count; ++i)
        tokens << QStringLiteral("t%1").arg(i);
    if (firstLast) tokens << QStringLiteral("t0");
    tokens << QStringLiteral("Ebacklog");
    return tokens.join(u' ');
}

struct Change {
    const char* name;
    QString from;
    QString to;
    int moves;   // expected row moves
    int changes; // expected rows reported changed
};

} // namespace

TEST(TaskListRows, ChangesApplyInPlaceAndRowsThatStayKeepTheirIndexes) {
    const Change cases[] = {
        {"a task's content changes", "Htoday a b c Etoday", "Htoday a b* c Etoday", 0, 1},
        {"a task arrives in the middle", "Htoday a c Etoday", "Htoday a b c Etoday", 0, 0},
        {"a task goes", "Htoday a b c Etoday", "Htoday a c Etoday", 0, 0},
        {"the first row dragged to the end", "Htoday a b c d Etoday", "Htoday b c d a Etoday", 1, 0},
        {"the last row dragged to the top", "Htoday a b c d Etoday", "Htoday d a b c Etoday", 1, 0},
        {"a task moves to another section", "Htoday a b Etoday Hbacklog k Ebacklog",
         "Htoday b Etoday Hbacklog a k Ebacklog", 0, 0},
        {"a section appears between two", "Htoday a Etoday Hbacklog", "Htoday a Etoday Hoverdue o Hbacklog",
         0, 0},
        {"the last task of a section goes with its end row", "Htoday a Etoday Hbacklog k Ebacklog",
         "Htoday Hbacklog k Ebacklog", 0, 0},
        {"a long list's first row dragged to its end", longList(3000, false), longList(3000, true), 1, 0},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.name);
        TaskListRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsOf(c.from));
        std::vector<std::pair<QString, QPersistentModelIndex>> kept;
        const QSet<QString> after = [&] {
            QSet<QString> keys;
            for (const TaskListRow& row : rowsOf(c.to))
                keys.insert(row.key());
            return keys;
        }();
        for (int i = 0; i < model.count(); ++i)
            if (after.contains(model.rows()[size_t(i)].key()))
                kept.emplace_back(model.rows()[size_t(i)].key(), QPersistentModelIndex(model.index(i)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        model.setRows(rowsOf(c.to));

        EXPECT_EQ(spec(model.rows()), spec(rowsOf(c.to)));
        EXPECT_TRUE(model.rows() == rowsOf(c.to)) << "the content follows too";
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(moves.count(), c.moves);
        int changed = 0;
        for (const auto& signal : changes)
            changed += signal.at(1).toModelIndex().row() - signal.at(0).toModelIndex().row() + 1;
        EXPECT_EQ(changed, c.changes);
        for (const auto& [key, index] : kept) {
            ASSERT_TRUE(index.isValid()) << key.toStdString();
            EXPECT_EQ(model.rows()[size_t(index.row())].key(), key);
        }
    }
}

TEST(TaskListRows, AListReorderedAllOverEndsInTheNewOrder) {
    for (const QString& to :
         {QStringLiteral("Htoday e d c b a Etoday"), QStringLiteral("Htoday c a e b d Etoday"),
          QStringLiteral("Hbacklog b a Ebacklog Htoday d c Etoday")}) {
        SCOPED_TRACE(to.toStdString());
        TaskListRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsOf(QStringLiteral("Htoday a b c d e Etoday")));
        QSignalSpy counts(&model, &TaskListRows::countChanged);
        model.setRows(rowsOf(to));
        EXPECT_EQ(spec(model.rows()), spec(rowsOf(to)));
        EXPECT_EQ(counts.count(), model.count() == 7 ? 0 : 1);
    }
}
