#include "app/shared/widgets/tasks/suggested_today_band_model.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"
#include "app/core/schedule/fit_check.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/current_time.h"

#include <QHash>
#include <QVariantMap>

namespace orvel {

namespace {

QColor projectColor(const TaskWithProject& row) {
    return hexColor(row.project && row.project->color ? *row.project->color : QString());
}

void say(const QPointer<SnackBarMessenger>& messenger, const QString& text) {
    if (messenger) messenger->showSelfDismissing(text, {}, backlogMessageMs);
}

} // namespace

std::vector<TaskWithProject> suggestedRows(const std::vector<DayPlanProposal>& proposals,
                                           const QSet<QString>& dismissed,
                                           const std::vector<TaskWithProject>& backlog) {
    QHash<QString, const TaskWithProject*> byId;
    for (const TaskWithProject& row : backlog)
        byId.insert(row.task.id, &row);
    std::vector<TaskWithProject> rows;
    for (const DayPlanProposal& proposal : proposals) {
        if (dismissed.contains(proposal.taskId)) continue;
        if (const TaskWithProject* row = byId.value(proposal.taskId)) rows.push_back(*row);
    }
    return rows;
}

void SuggestedTodayBandModel::bind(ProviderContainer&) {
    watch(isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals), [this](bool on) {
        enabled_ = on;
        refresh();
        // The band asked before the settings had loaded.
        if (on && wanted_) ensureProposal();
    });
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = today;
        followDismissals();
        refresh();
    });
    watch(dayPlanProposalsProvider, [this](const DayPlanProposalState& state) {
        state_ = state;
        refresh();
    });
    watch(backlogTaskRowsProvider, [this](const AsyncValue<std::vector<TaskWithProject>>& rows) {
        backlog_ = rows.valueOr({});
        refresh();
    });
}

void SuggestedTodayBandModel::followDismissals() {
    dismissed_.clear();
    dismissals_ = container().listen(dismissedDayPlanTaskIdsProvider(today_),
                                     [this](const AsyncValue<QSet<QString>>& ids) {
                                         dismissed_ = ids.valueOr({});
                                         refresh();
                                     },
                                     {.fireImmediately = true});
}

void SuggestedTodayBandModel::refresh() {
    suggested_ = suggestedRows(state_.proposals, dismissed_, backlog_);
    emit changed();
}

QVariantList SuggestedTodayBandModel::rows() const {
    QVariantList maps;
    for (const TaskWithProject& row : suggested_)
        maps << QVariantMap{{QStringLiteral("id"), row.task.id},
                            {QStringLiteral("title"), row.task.title},
                            {QStringLiteral("color"), projectColor(row)}};
    return maps;
}

QStringList SuggestedTodayBandModel::shownIds() const {
    QStringList ids;
    for (const TaskWithProject& row : suggested_)
        ids << row.task.id;
    return ids;
}

namespace {

QCoro::Task<void> ensureDayPlan(ProviderContainer* container, DayLoad load) {
    co_await container->notifier(dayPlanProposalsProvider).ensureFor(std::move(load));
}

} // namespace

void SuggestedTodayBandModel::ensureProposal() {
    wanted_ = true;
    if (!isAttached() || !enabled_) return;
    runDetached(ensureDayPlan(&container(), container().read(todayDayLoadProvider)),
                QStringLiteral("Proposing today's plan"));
}

void SuggestedTodayBandModel::accept(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(runAccept(taskId, today_), QStringLiteral("Scheduling a suggestion for today"));
}

QCoro::Task<void> SuggestedTodayBandModel::runAccept(QString taskId, QDateTime today) {
    QPointer<SuggestedTodayBandModel> self(this);
    QPointer<SnackBarMessenger> messenger = messenger_;
    ProviderContainer* container = &this->container();
    const auto tasks = container->read(tasksDaoProvider);
    const auto service = container->read(dayPlanServiceProvider);
    try {
        const std::optional<Task> before = co_await tasks->getTaskById(taskId);
        co_await service->accept(taskId, today);
        if (before && self && self->isAttached())
            co_await checkFitAfterScheduling(*container, QPointer<QObject>(messenger.data()), *before, today);
    } catch (...) {
        say(messenger, exceptionMessage(std::current_exception()));
    }
    if (self) emit self->settled();
}

void SuggestedTodayBandModel::dismiss(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(runDismiss({taskId}, today_), QStringLiteral("Dismissing a suggestion"));
}

void SuggestedTodayBandModel::dismissAll() {
    if (!isAttached() || suggested_.empty()) return;
    std::vector<QString> ids;
    for (const TaskWithProject& row : suggested_)
        ids.push_back(row.task.id);
    runDetached(runDismiss(std::move(ids), today_), QStringLiteral("Dismissing today's suggestions"));
}

QCoro::Task<void> SuggestedTodayBandModel::runDismiss(std::vector<QString> ids, QDateTime today) {
    QPointer<SuggestedTodayBandModel> self(this);
    QPointer<SnackBarMessenger> messenger = messenger_;
    const auto service = container().read(dayPlanServiceProvider);
    if (const Failure failure = co_await attempt(service->dismiss(std::move(ids), today)))
        say(messenger, exceptionMessage(failure.error));
    if (self) emit self->settled();
}

} // namespace orvel
