#pragma once

// A task-editor store that keeps what the editor asks of it, and can hold back the series read or fail a
// save when a test wants to see that.

#include "app/features/tasks/task_editor_store.h"
#include "engine/completion.h"

#include <QStringList>
#include <stdexcept>
#include <vector>

namespace orvel::test {

class FakeTaskEditorStore final : public TaskEditorStore {
public:
    std::optional<TaskSeries> series;
    std::optional<Note> note;
    // Set: the series read waits until the test resolves it.
    std::optional<engine::Completion<std::optional<TaskSeries>>> seriesGate;
    bool taskExists = true;
    bool failWrites = false;

    std::vector<TasksCompanion> inserts;
    std::vector<std::pair<TasksCompanion, QString>> recurringInserts;
    std::vector<TaskEditWrites> edits;
    QStringList acknowledged;

    int writeCount() const { return int(inserts.size() + recurringInserts.size() + edits.size()); }

    QCoro::Task<std::optional<TaskSeries>> seriesForTask(QString) override {
        if (seriesGate) co_return co_await *seriesGate;
        co_return series;
    }
    QCoro::Task<std::optional<Note>> noteById(QString) override { co_return note; }
    QCoro::Task<void> createTask(TasksCompanion task) override {
        failIfAsked();
        inserts.push_back(task);
        co_return;
    }
    QCoro::Task<void> createRecurringTask(TasksCompanion task, QString rule) override {
        failIfAsked();
        recurringInserts.emplace_back(task, rule);
        co_return;
    }
    QCoro::Task<bool> saveEdit(TaskEditWrites writes) override {
        failIfAsked();
        if (!taskExists) co_return false;
        edits.push_back(writes);
        co_return true;
    }
    QCoro::Task<void> acknowledgeRouting(QString taskId) override {
        acknowledged << taskId;
        co_return;
    }

    QCoro::Task<std::optional<Note>> createWorkingNote(QString, QString title) override {
        failIfAsked();
        Note created;
        created.id = QStringLiteral("note-new");
        created.title = title;
        note = created;
        co_return created;
    }
    QCoro::Task<bool> setWorkingNote(QString, std::optional<QString>) override {
        failIfAsked();
        co_return taskExists;
    }

private:
    void failIfAsked() const {
        if (failWrites) throw std::runtime_error("disk I/O error");
    }
};

} // namespace orvel::test
