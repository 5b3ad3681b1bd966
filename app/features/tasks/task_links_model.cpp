#include "app/features/tasks/task_links_model.h"

#include "app/core/async/detached.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_editor.h"
#include "app/features/tasks/task_section_providers.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/user_action_context.h"

#include <QPointer>

namespace orvel {

TaskLinkChip taskLinkChip(const TaskLink& link) {
    QString kind;
    switch (link.type) {
    case ExternalLinkType::jira:
    case ExternalLinkType::linear:
        kind = QStringLiteral("ticket");
        break;
    case ExternalLinkType::github:
        kind = QStringLiteral("github");
        break;
    case ExternalLinkType::confluence:
        kind = QStringLiteral("confluence");
        break;
    case ExternalLinkType::url:
        kind = QStringLiteral("url");
        break;
    }
    const bool hasExternalId = link.externalId && !link.externalId->isEmpty();
    return {kind, hasExternalId ? *link.externalId : link.title, link.url};
}

TaskLinkChipsModel::TaskLinkChipsModel(QObject* parent)
    : RowListModel({{"kind", [](const TaskLinkChip& c) { return QVariant(c.kind); }},
                    {"headline", [](const TaskLinkChip& c) { return QVariant(c.headline); }},
                    {"url", [](const TaskLinkChip& c) { return QVariant(c.url); }}},
                   parent, /*displayRole*/ 1) {}

TaskLinksModel::TaskLinksModel(QObject* parent)
    : SnackBarViewModel(parent), list_(new TaskLinkChipsModel(this)) {}

QVariant TaskLinksModel::taskValue() const {
    return task_ ? QVariant::fromValue(*task_) : QVariant();
}

void TaskLinksModel::setTask(const QVariant& value) {
    if (task_ || isAttached()) return;
    task_ = taskFromDialogProperty(value);
    if (task_) emit changed();
}

void TaskLinksModel::bind(ProviderContainer&) {
    if (!task_) return;
    watch(taskLinksProvider(task_->id), [this](const AsyncValue<std::vector<TaskLink>>& links) {
        if (!links.hasValue()) return;
        QList<TaskLinkChip> chips;
        for (const TaskLink& link : links.value())
            chips << taskLinkChip(link);
        list_->setChips(std::move(chips));
        emit changed();
    });
    watch(taskFollowUpTargetsProvider({task_->projectId, task_->id}),
          [this](const AsyncValue<std::vector<TaskFollowUpTarget>>& targets) {
              targets_ = targets.hasValue() ? targets.value() : std::vector<TaskFollowUpTarget>{};
              emit changed();
          });
}

void TaskLinksModel::open(const QString& url) {
    if (!isAttached()) return;
    openExternalLink(*container().read(urlOpenerProvider), messenger(), url);
}

void TaskLinksModel::updateSource() {
    if (!isAttached() || !task_ || targets_.empty() || followingUp_) return;
    runDetached(runFollowUp(), QStringLiteral("Updating a task's linked items"));
}

QCoro::Task<void> TaskLinksModel::runFollowUp() {
    QPointer<TaskLinksModel> self(this);
    followingUp_ = true;
    co_await runTaskFollowUp(userActionContext(container(), messenger(), this), task_->projectId, targets_,
                             task_->title);
    if (self) followingUp_ = false;
}

} // namespace orvel
