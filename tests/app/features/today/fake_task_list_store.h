#pragma once

#include "app/features/today/task_list_store.h"

#include <QStringList>
#include <stdexcept>

namespace orvel::test {

// Records each write as "call(arguments)" in order, and fails the one named in `failOn`.
class FakeTaskListStore final : public TaskListStore {
public:
    QStringList calls;
    QString failOn;
    std::optional<Task> row;

    QCoro::Task<std::optional<Task>> getTaskById(QString id) override {
        record(QStringLiteral("getTaskById(%1)").arg(id));
        co_return row;
    }
    QCoro::Task<void> setScheduledDate(QString id, QDateTime day) override {
        record(QStringLiteral("setScheduledDate(%1, %2)").arg(id, day.toString(Qt::ISODate)));
        co_return;
    }
    QCoro::Task<void> moveToBacklog(QString id, QDateTime today) override {
        record(QStringLiteral("moveToBacklog(%1, %2)").arg(id, today.toString(Qt::ISODate)));
        co_return;
    }
    QCoro::Task<void> reorderTasks(QStringList ids) override {
        record(QStringLiteral("reorderTasks(%1)").arg(ids.join(',')));
        co_return;
    }
    QCoro::Task<void> stopWaiting(QString id) override {
        record(QStringLiteral("stopWaiting(%1)").arg(id));
        co_return;
    }
    QCoro::Task<void> deleteTask(QString id) override {
        record(QStringLiteral("deleteTask(%1)").arg(id));
        co_return;
    }

private:
    void record(const QString& call) {
        calls << call;
        if (!failOn.isEmpty() && call.startsWith(failOn + u'(')) throw std::runtime_error("disk I/O error");
    }
};

} // namespace orvel::test
