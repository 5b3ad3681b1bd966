// The Today list's rows are read from the groups they are given, and change in place: new groups are
// applied as the inserts, removals, moves and changes that lead to them, so rows the user sees (and the
// one being dragged) keep their delegates; a row dragged to the other end of a long list is one move, not
// a move of every row between.
#include "app/features/today/task_list_rows.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

using namespace orvel;

namespace {

// "today=a,b* backlog=k": each group's tasks by id; "b*" is task b with new content (a new title).
SharedTaskGroups groupsOf(const QString& spec) {
    TaskGroups groups;
    for (const QString& part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = part.section(u'=', 0, 0);
        std::vector<TodayTask>& tasks = name == u"today"     ? groups.today
                                        : name == u"review"  ? groups.review
                                        : name == u"overdue" ? groups.overdue
                                        : name == u"waiting" ? groups.waiting
                                                             : groups.backlog;
        for (const QString& token : part.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) {
            TodayTask task;
            task.id = token.chopped(token.endsWith(u'*') ? 1 : 0);
            task.title = task.id + (token.endsWith(u'*') ? QStringLiteral(" (edited)") : QString());
            tasks.push_back(task);
        }
    }
    return std::make_shared<const TaskGroups>(std::move(groups));
}

// A row as the tests name it: "Htoday", "Etoday" or the task's id.
QString nameOf(const TaskListRow& row) {
    switch (row.kind) {
    case TaskListRow::Kind::heading:
        return u'H' + row.sectionKey();
    case TaskListRow::Kind::end:
        return u'E' + row.sectionKey();
    case TaskListRow::Kind::task:
        break;
    }
    return row.task->id;
}

// What a row keeps while its content changes: a task in another section is another row.
QString keyOf(const TaskListRow& row) {
    return row.sectionKey() + u':' + nameOf(row);
}

QString shown(const TaskListRows& model) {
    QStringList names;
    for (const TaskListRow& row : model.rows())
        names << nameOf(row);
    return names.join(u' ');
}

QVariant role(const TaskListRows& model, int row, TaskListRows::Role role) {
    return model.data(model.index(row), role);
}

QString longBacklog(int count, bool firstLast) {
    QStringList ids;
    if (!firstLast) ids << QStringLiteral("t0");
    for (int i = 1; i < count; ++i)
        ids << QStringLiteral("t%1").arg(i);
    if (firstLast) ids << QStringLiteral("t0");
    return QStringLiteral("backlog=") + ids.join(u',');
}

struct Change {
    const char* name;
    QString from;
    QString to;
    QString rows; // the rows after, by name
    int moves;
    // The rows reported changed, by name; none: not checked.
    std::optional<QStringList> changed;
};

} // namespace

TEST(TaskListRows, SectionsShowByTheirRulesAndRowsReadTheirTasks) {
    TaskGroups groups;
    TodayTask waiting;
    waiting.id = "w";
    waiting.title = "Hear back from Dana";
    waiting.projectName = "Launch";
    waiting.projectColor = QColor("#3366cc");
    waiting.scheduledLabel = "Mar 10";
    waiting.estimateLabel = "1h 30m";
    waiting.isRecurring = true;
    waiting.waitingLabel = "Dana";
    waiting.followUpDue = true;
    groups.waiting = {waiting};
    TodayTask late;
    late.id = "o";
    late.title = "Renew the licence";
    late.done = true;
    groups.overdue = {late};
    TaskListRows model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroups(std::make_shared<const TaskGroups>(groups));

    // Today and the backlog show without tasks, with their drop zones; no end row without tasks.
    EXPECT_EQ(shown(model), "Htoday Hoverdue o Hwaiting w Hbacklog");
    EXPECT_EQ(role(model, 0, TaskListRows::HeadingRole), "TODAY  ·  0");
    EXPECT_EQ(role(model, 0, TaskListRows::SectionEmptyRole), true);
    EXPECT_EQ(role(model, 0, TaskListRows::DropTargetRole), true);
    EXPECT_EQ(role(model, 0, TaskListRows::EmptyHintRole), "Drop here to schedule for today");
    EXPECT_EQ(role(model, 1, TaskListRows::HeadingRole), "OVERDUE  ·  1");
    EXPECT_EQ(role(model, 1, TaskListRows::ToneRole), "overdue");
    EXPECT_EQ(role(model, 1, TaskListRows::DropTargetRole), false);
    EXPECT_EQ(role(model, 2, TaskListRows::DoneRole), true);
    EXPECT_EQ(role(model, 2, TaskListRows::ColorRole), "") << "no project colour";
    EXPECT_EQ(role(model, 3, TaskListRows::ToneRole), "muted");
    EXPECT_EQ(role(model, 5, TaskListRows::EmptyHintRole), "Drop here to move to the backlog");

    const std::pair<TaskListRows::Role, QVariant> task[] = {
        {TaskListRows::KindRole, "task"},          {TaskListRows::SectionRole, "waiting"},
        {TaskListRows::TaskIdRole, "w"},           {TaskListRows::TitleRole, "Hear back from Dana"},
        {TaskListRows::ProjectNameRole, "Launch"}, {TaskListRows::ColorRole, "#3366cc"},
        {TaskListRows::DoneRole, false},           {TaskListRows::FirstMetaRole, "Mar 10"},
        {TaskListRows::SecondMetaRole, ""},        {TaskListRows::EstimateRole, "1h 30m"},
        {TaskListRows::RepeatsRole, true},         {TaskListRows::WaitingRole, true},
        {TaskListRows::WaitingLabelRole, "Dana"},  {TaskListRows::FollowUpRole, followUpDueText},
        {TaskListRows::PositionRole, 0},           {TaskListRows::HeadingRole, ""},
    };
    for (const auto& [name, value] : task)
        EXPECT_EQ(role(model, 4, name), value) << model.roleNames().value(name).toStdString();

    // Sections that take drops end with an end row once they have tasks; the heading knows its count.
    model.setGroups(groupsOf("today=a,b review=r backlog=k"));
    EXPECT_EQ(shown(model), "Htoday a b Etoday HreviewQueue r EreviewQueue Hbacklog k Ebacklog");
    EXPECT_EQ(role(model, 3, TaskListRows::SectionCountRole), 2);
    EXPECT_EQ(role(model, 2, TaskListRows::PositionRole), 1);
}

TEST(TaskListRows, ChangesApplyInPlaceAndRowsThatStayKeepTheirIndexes) {
    const QStringList allOfThem{"a", "b", "c", "d"};
    const Change cases[] = {
        {"a task's content changes", "today=a,b,c", "today=a,b*,c", "Htoday a b c Etoday Hbacklog", 0,
         QStringList{"b"}},
        {"a task arrives in the middle: the ones after it move down a place", "today=a,c", "today=a,b,c",
         "Htoday a b c Etoday Hbacklog", 0, QStringList{"Htoday", "c", "Etoday"}},
        {"a task goes", "today=a,b,c", "today=a,c", "Htoday a c Etoday Hbacklog", 0,
         QStringList{"Htoday", "c", "Etoday"}},
        {"the first row dragged to the end", "today=a,b,c,d", "today=b,c,d,a",
         "Htoday b c d a Etoday Hbacklog", 1, allOfThem},
        {"the last row dragged to the top", "today=a,b,c,d", "today=d,a,b,c",
         "Htoday d a b c Etoday Hbacklog", 1, allOfThem},
        {"a task moves to another section", "today=a,b backlog=k", "today=b backlog=a,k",
         "Htoday b Etoday Hbacklog a k Ebacklog", 0,
         QStringList{"Htoday", "b", "Etoday", "Hbacklog", "k", "Ebacklog"}},
        {"a section appears between two", "today=a", "today=a overdue=o",
         "Htoday a Etoday Hoverdue o Hbacklog", 0, QStringList{}},
        {"the last task of a section goes with its end row", "today=a backlog=k", "backlog=k",
         "Htoday Hbacklog k Ebacklog", 0, QStringList{"Htoday"}},
        {"a long list's first row dragged to its end",
         longBacklog(3000, false),
         longBacklog(3000, true),
         {},
         1,
         std::nullopt},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.name);
        TaskListRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setGroups(groupsOf(c.from));
        TaskListRows expected;
        expected.setGroups(groupsOf(c.to));
        QSet<QString> after;
        for (const TaskListRow& row : expected.rows())
            after.insert(keyOf(row));
        std::vector<std::pair<QString, QPersistentModelIndex>> kept;
        for (int i = 0; i < model.count(); ++i)
            if (after.contains(keyOf(model.rows()[size_t(i)])))
                kept.emplace_back(keyOf(model.rows()[size_t(i)]), QPersistentModelIndex(model.index(i)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        model.setGroups(groupsOf(c.to));

        if (!c.rows.isEmpty()) {
            EXPECT_EQ(shown(model), c.rows);
        }
        EXPECT_EQ(shown(model), shown(expected));
        for (int i = 0; i < model.count(); ++i)
            EXPECT_EQ(role(model, i, TaskListRows::TitleRole), role(expected, i, TaskListRows::TitleRole));
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(moves.count(), c.moves);
        if (c.changed) {
            QStringList changed;
            for (const auto& signal : changes)
                for (int i = signal.at(0).toModelIndex().row(); i <= signal.at(1).toModelIndex().row(); ++i)
                    changed << nameOf(model.rows()[size_t(i)]);
            changed.sort();
            QStringList wanted = *c.changed;
            wanted.sort();
            EXPECT_EQ(changed, wanted);
        }
        for (const auto& [name, index] : kept) {
            ASSERT_TRUE(index.isValid()) << name.toStdString();
            EXPECT_EQ(keyOf(model.rows()[size_t(index.row())]), name);
        }
    }
}

TEST(TaskListRows, AListReorderedAllOverEndsInTheNewOrder) {
    for (const QString& to : {QStringLiteral("today=e,d,c,b,a"), QStringLiteral("today=c,a,e,b,d"),
                              QStringLiteral("today=d,c backlog=b,a")}) {
        SCOPED_TRACE(to.toStdString());
        TaskListRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setGroups(groupsOf("today=a,b,c,d,e"));
        QSignalSpy counts(&model, &TaskListRows::countChanged);
        model.setGroups(groupsOf(to));
        TaskListRows expected;
        expected.setGroups(groupsOf(to));
        EXPECT_EQ(shown(model), shown(expected));
        EXPECT_EQ(counts.count(), model.count() == 8 ? 0 : 1);
    }
}

TEST(TaskListRows, RowsReadTheGroupsShownNowOnceTheOldOnesAreGone) {
    TaskListRows model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setGroups(groupsOf("today=a,b overdue=o backlog=k"));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    // Equal groups in a new snapshot: nothing changes on screen, and the old snapshot is released.
    model.setGroups(groupsOf("today=a,b overdue=o backlog=k"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(inserts.count(), 0);
    for (int i = 0; i < model.count(); ++i) {
        if (model.rows()[size_t(i)].task) {
            EXPECT_EQ(role(model, i, TaskListRows::TitleRole), nameOf(model.rows()[size_t(i)]));
        }
    }

    // The same snapshot again is no change at all.
    const SharedTaskGroups same = model.groups();
    model.setGroups(same);
    EXPECT_EQ(changes.count(), 0);

    // Null shows the empty groups.
    model.setGroups(nullptr);
    EXPECT_EQ(shown(model), "Htoday Hbacklog");
}
