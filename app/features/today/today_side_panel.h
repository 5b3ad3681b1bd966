#pragma once

#include "app/core/timer/timer_session.h"
#include "app/core/today/today_values.h"
#include "app/features/today/shared_task_groups.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The right-hand pane of the wide Today layout (TodaySidePanel.qml): the done count and progress of
// today's scheduled tasks, and which of its parts show.

namespace orvel {

struct TaskProgress {
    int done = 0;
    int total = 0;
    double fraction = 0; // 0 with nothing scheduled

    bool operator==(const TaskProgress&) const = default;
};

// Over the tasks scheduled for today (today, review, overdue).
TaskProgress taskProgressOf(const TaskGroups& groups);

class TodaySidePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The task groups as the screen filtered them (SharedTaskGroups, or TaskGroups).
    Q_PROPERTY(QVariant groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(int carryOverCount READ carryOverCount WRITE setCarryOverCount NOTIFY carryOverCountChanged)
    Q_PROPERTY(int done READ done NOTIFY groupsChanged)
    Q_PROPERTY(int total READ total NOTIFY groupsChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY groupsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY groupsChanged)
    Q_PROPERTY(bool encouragementShown READ encouragementShown NOTIFY groupsChanged)
    Q_PROPERTY(bool carryOverShown READ carryOverShown NOTIFY carryOverCountChanged)
public:
    using QObject::QObject;

    QVariant groups() const { return QVariant::fromValue(groups_); }
    void setGroups(const QVariant& value);
    void setGroups(SharedTaskGroups groups);
    void setGroups(const TaskGroups& groups) { setGroups(std::make_shared<const TaskGroups>(groups)); }
    int carryOverCount() const { return carryOverCount_; }
    void setCarryOverCount(int count);

    int done() const { return progress_.done; }
    int total() const { return progress_.total; }
    double fraction() const { return progress_.fraction; }
    QString countText() const;
    bool encouragementShown() const { return progress_.done > 0; }
    bool carryOverShown() const { return carryOverCount_ > 0; }

signals:
    void groupsChanged();
    void carryOverCountChanged();

private:
    SharedTaskGroups groups_ = emptyTaskGroups();
    TaskProgress progress_;
    int carryOverCount_ = 0;
};

} // namespace orvel
