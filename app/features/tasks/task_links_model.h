#pragma once

#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/projects/task_follow_up.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// One chip of the links section.
struct TaskLinkChip {
    QString kind;     // "ticket" (Jira, Linear), "github", "confluence" or "url"
    QString headline; // the external id, else the title
    QString url;
    bool operator==(const TaskLinkChip&) const = default;
};

TaskLinkChip taskLinkChip(const TaskLink& link);

class TaskLinkChipsModel : public RowListModel<TaskLinkChip, QList<TaskLinkChip>> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { KindRole = Qt::UserRole + 1, HeadlineRole, UrlRole };
    explicit TaskLinkChipsModel(QObject* parent = nullptr);

    void setChips(QList<TaskLinkChip> chips) { setRows(std::move(chips)); }
};

// The editor's "Links": the task's external links as chips that open in the browser, and "Update source"
// when a linked ticket or pull request can be told about the task.
class TaskLinksModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The task row (set once, before the model is attached).
    Q_PROPERTY(QVariant task READ taskValue WRITE setTask NOTIFY changed)
    // False while loading and for a task without links: the section then shows nothing.
    Q_PROPERTY(bool hasLinks READ hasLinks NOTIFY changed)
    Q_PROPERTY(orvel::TaskLinkChipsModel* links READ links CONSTANT)
    Q_PROPERTY(bool canUpdateSource READ canUpdateSource NOTIFY changed)
public:
    explicit TaskLinksModel(QObject* parent = nullptr);

    QVariant taskValue() const;
    void setTask(const QVariant& value);
    bool hasLinks() const { return list_->rowCount() > 0; }
    TaskLinkChipsModel* links() const { return list_; }
    bool canUpdateSource() const { return !targets_.empty(); }

    // Hands the link to the browser; an address that is not a web page says "Couldn't open the link".
    Q_INVOKABLE void open(const QString& url);
    Q_INVOKABLE void updateSource();

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runFollowUp();

    std::optional<Task> task_;
    std::vector<TaskFollowUpTarget> targets_;
    bool followingUp_ = false;
    TaskLinkChipsModel* list_;
};

} // namespace orvel
