#pragma once

#include "app/core/state/view_model.h"
#include "app/core/today/today_values.h"
#include "app/features/today/task_list_rows.h"
#include "app/features/today/task_list_store.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The Today task list (TaskListCard.qml): its sections as rows, the drops between them, and the row
// actions it carries out itself (stop waiting, delete, open). Completing and timing are the screen's. Once
// bound it follows today's task groups as the schedule filters leave them, the completion linger and the
// task timer.
//
// Its rows (TaskListRows) read the groups it is given without copying them.
class TaskListCardModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::TaskListRows* rows READ rows CONSTANT)
    // Groups the caller filtered (SharedTaskGroups, or TaskGroups); once given, the list shows them
    // instead of today's own.
    Q_PROPERTY(QVariant groups READ groupsValue WRITE setGroupsValue NOTIFY groupsChanged)
    // The list shows today's tasks as read from the database, not the empty list it starts with. (With
    // filters that hide every task it stays false.)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The task whose timer runs, if any, and its running time text.
    Q_PROPERTY(QString runningTaskId READ runningTaskId WRITE setRunningTaskId NOTIFY runningChanged)
    Q_PROPERTY(QString runningTime READ runningTime WRITE setRunningTime NOTIFY runningChanged)
    // Rows of completed tasks on their way out.
    Q_PROPERTY(QStringList fadingIds READ fadingIds WRITE setFadingIds NOTIFY fadingIdsChanged)
    // Where the fit warning after a drop goes.
public:
    using SnackBarViewModel::SnackBarViewModel;

    TaskListRows* rows() const { return rows_; }
    bool loaded() const { return loaded_; }
    const TaskGroups& groups() const { return *groups_; }
    void setGroups(TaskGroups groups);
    void setGroups(SharedTaskGroups groups);
    QVariant groupsValue() const { return QVariant::fromValue(groups_); }
    void setGroupsValue(const QVariant& value);

    QString runningTaskId() const { return runningTaskId_; }
    void setRunningTaskId(const QString& id);
    QString runningTime() const { return runningTime_; }
    void setRunningTime(const QString& text);
    QStringList fadingIds() const { return fadingIds_; }
    void setFadingIds(const QStringList& ids);

    // The ids of a drop section in display order ("today", "reviewQueue", "backlog"); empty otherwise.
    QStringList sectionIds(const QString& section) const;

    // A task payload dropped on a slot of a section.
    Q_INVOKABLE void drop(const QVariant& payload, const QString& section, int position);
    Q_INVOKABLE void stopWaiting(const QString& taskId);
    // Only after the user confirmed.
    Q_INVOKABLE void deleteTask(const QString& taskId);
    Q_INVOKABLE void open(const QString& taskId);
    // "\"Write report\" will be permanently removed."
    Q_INVOKABLE static QString deleteQuestion(const QString& title);

signals:
    void groupsChanged();
    void loadedChanged();
    void runningChanged();
    void fadingIdsChanged();
    // A drop finished its writes (or failed), for tests and for the screen to settle.
    void dropSettled();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runDrop(QString taskId, TaskListSection section, QStringList ids, int position);
    void updateLoaded();

    SharedTaskGroups groups_ = emptyTaskGroups();
    bool groupsGiven_ = false;
    // Today's rows have been read (empty or not), so the groups that follow them are the day's own.
    bool rowsRead_ = false;
    bool rowsEmpty_ = false;
    bool loaded_ = false;
    TaskListRows* rows_ = new TaskListRows(this);
    QString runningTaskId_;
    QString runningTime_;
    QStringList fadingIds_;
};

} // namespace orvel
