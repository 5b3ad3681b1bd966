#pragma once

#include "app/features/today/shared_task_groups.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// "TODAY  ·  3": the group's title in capitals and its count.
QString taskGroupHeading(const QString& title, int count);
// What the waiting line says after "Follow up · " when the follow-up is due.
inline const QString followUpDueText = QStringLiteral("due");

// One line of the Today list as the view draws it: a section's heading (with its drop zone while the
// section is empty), a task, or the drop space after a section's last task. A task row points into the
// groups the list shows; its texts are read from there when the view asks for them.
struct TaskListRow {
    enum class Kind : quint8 { heading, task, end };
    // In the order the list shows them.
    enum class Section : quint8 { today, reviewQueue, overdue, waiting, backlog };

    Kind kind = Kind::task;
    Section section = Section::today;
    int sectionCount = 0;
    // Task rows: the task's place within its section, and the task.
    int position = 0;
    const TodayTask* task = nullptr;

    // "today", "reviewQueue", "overdue", "waiting", "backlog".
    QString sectionKey() const;
    // Heading rows: "OVERDUE  ·  4".
    QString heading() const;
    // "" for the palette's heading colour, "overdue", "muted".
    QString tone() const;
    // Today, review queue and backlog take drops.
    bool dropTarget() const;
    QString emptyHint() const;
};

// The Today list's rows for a ListView, built from the groups it is given: "Today" and "Backlog" always
// show, the others only with tasks; each section is a heading row, its task rows, and for the sections
// that take drops and have tasks an end row. Nothing is built per row until the view asks for a role.
//
// New groups are applied as the removals, moves, inserts and changes that turn the old rows into the new
// ones, so the view keeps the delegates it has, its scroll position and any row being dragged; only a
// list reordered all over is reset.
class TaskListRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        SectionRole,
        HeadingRole,
        ToneRole,
        DropTargetRole,
        EmptyHintRole,
        SectionEmptyRole,
        SectionCountRole,
        TaskIdRole,
        TitleRole,
        ProjectNameRole,
        ColorRole,
        DoneRole,
        FirstMetaRole,
        SecondMetaRole,
        EstimateRole,
        RepeatsRole,
        WaitingRole,
        WaitingLabelRole,
        WaitingOnAgentRole,
        FollowUpRole,
        PositionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const std::vector<TaskListRow>& rows() const { return rows_; }
    // The groups shown; null before the first are given.
    const SharedTaskGroups& groups() const { return groups_; }
    // Null shows empty groups. The same snapshot again changes nothing.
    void setGroups(SharedTaskGroups groups);

signals:
    void countChanged();

private:
    void apply(std::vector<TaskListRow> next);

    SharedTaskGroups groups_;
    std::vector<TaskListRow> rows_;
};

} // namespace orvel
