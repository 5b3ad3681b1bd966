#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/tasks/suggested_today_band_model.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The backlog beside the calendars (the "Suggested for today" band at its top is a shared widget).

namespace orvel {

// One backlog row as the row card shows it.
struct BacklogRow {
    QString id;
    QString title;
    std::optional<QString> projectId;
    QString projectName; // "Inbox" without a project
    QColor color;        // the project's, or the fallback colour
    bool done = false;
    QString dueLabel;      // "Due Mar 4", or empty
    QString estimateLabel; // "1h 30m", or empty
    bool repeats = false;
    bool operator==(const BacklogRow&) const = default;
};
BacklogRow backlogRowFrom(const TaskWithProject& row);

// The backlog sidebar: its rows and what its gestures write. Rows are maps with id, title, projectName,
// color, done, dueLabel, estimate and repeats.
class BacklogSidebarModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString runningTaskId READ runningTaskId NOTIFY runningChanged)
    Q_PROPERTY(orvel::SnackBarMessenger* messenger MEMBER messenger_ NOTIFY messengerChanged)
public:
    using ViewModel::ViewModel;

    QVariantList rows() const { return rowMaps_; }
    const std::vector<TaskWithProject>& backlog() const { return backlog_; }
    QString runningTaskId() const { return runningTaskId_; }

    // A task dropped on the sidebar outside the insert slots: back to the backlog.
    Q_INVOKABLE void dropOnSidebar(const QVariant& payload);
    // A task dropped on insert slot `slot` (above row `slot`; the row count for below the last).
    Q_INVOKABLE void dropAt(const QVariant& payload, int slot);
    Q_INVOKABLE void open(const QString& taskId);
    Q_INVOKABLE void toggleDone(const QString& taskId);
    Q_INVOKABLE void startTimer(const QString& taskId);
    Q_INVOKABLE void stopTimer();
    // Only after the user confirmed.
    Q_INVOKABLE void deleteTask(const QString& taskId);
    // "\"Write report\" will be permanently removed."
    Q_INVOKABLE static QString deleteQuestion(const QString& title);

signals:
    void rowsChanged();
    void runningChanged();
    void messengerChanged();
    // A gesture's writes finished (or failed).
    void settled();

protected:
    void bind(ProviderContainer& container) override;

private:
    const TaskWithProject* rowOf(const QString& taskId) const;
    QCoro::Task<void> runUnschedule(QString taskId);
    QCoro::Task<void> runDrop(QString taskId, QStringList ids, int slot);
    QCoro::Task<void> runWrite(std::function<QCoro::Task<void>()> write, QString what);
    void fail(const QString& sentence);

    std::vector<TaskWithProject> backlog_;
    QVariantList rowMaps_;
    QString runningTaskId_;
    QPointer<SnackBarMessenger> messenger_;
};

} // namespace orvel
