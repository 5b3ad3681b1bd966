#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// One line of the Today list as the view draws it: a section's heading (with its drop zone while the
// section is empty), a task, or the drop space after a section's last task.
struct TaskListRow {
    enum class Kind { heading, task, end };

    Kind kind = Kind::task;
    QString section; // "today", "reviewQueue", "overdue", "waiting", "backlog"
    // Heading and end rows.
    QString heading;
    QString tone; // "" for the palette's heading colour, "overdue", "muted"
    bool dropTarget = false;
    QString emptyHint;
    bool sectionEmpty = false;
    int sectionCount = 0;
    // Task rows: the row card's inputs and the task's place within its section.
    QString taskId;
    QString title;
    QString projectName;
    QString color;
    bool done = false;
    QString firstMeta;
    QString secondMeta;
    QString estimate;
    bool repeats = false;
    bool waiting = false;
    QString waitingLabel;
    bool waitingOnAgent = false;
    QString followUp;
    int position = 0;

    // What stays the same while the row's content changes: its kind, its section and its task.
    QString key() const;
    bool operator==(const TaskListRow&) const = default;
};

// The Today list's rows for a ListView. A new list of rows is applied as the removals, moves, inserts
// and changes that turn the old one into it, so the view keeps the delegates it has, its scroll position
// and any row being dragged; only a list reordered all over is reset.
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
    void setRows(std::vector<TaskListRow> rows);

signals:
    void countChanged();

private:
    void changed(int first, int last);

    std::vector<TaskListRow> rows_;
};

} // namespace orvel
