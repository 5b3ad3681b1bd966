#include "app/features/weekly_planning/plan_week_prompt_card_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/router.h"
#include "app/core/router/week_routes.h"
#include "app/core/time/local_day.h"
#include "app/features/weekly_planning/weekly_planning.h"
#include "app/features/weekly_planning/weekly_planning_log.h"
#include "app/features/weekly_planning/weekly_planning_providers.h"
#include "app/features/weekly_planning/weekly_planning_settings.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <chrono>

namespace orvel {

namespace {

QCoro::Task<void> undoSkip(std::shared_ptr<SettingsDao> settings, std::optional<QDateTime> plannedWeek,
                           std::optional<QString> noteId, QPointer<SnackBarMessenger> messenger) {
    try {
        co_await restoreWeekPlanned(*settings, plannedWeek, noteId);
    } catch (...) {
        qCWarning(lcWeeklyPlanning) << "Undoing a skipped week failed:"
                                    << exceptionDetails(std::current_exception());
        if (messenger)
            showSelfDismissingSnackBar(
                *messenger, failureMessage(QStringLiteral("Couldn't undo"), std::current_exception()), {},
                std::chrono::milliseconds(planWeekFailureMs), QAccessible::isActive());
    }
}

} // namespace

void PlanWeekPromptCardModel::bind(ProviderContainer&) {
    watch(planWeekPromptProvider, [this](const std::optional<QDateTime>& week) {
        if (week == week_) return;
        week_ = week;
        emit changed();
    });
}

QString PlanWeekPromptCardModel::text() const {
    return week_ ? planWeekPromptText(*week_) : QString();
}

void PlanWeekPromptCardModel::start() {
    if (!isAttached() || !week_) return;
    container().read(routerProvider)->go(planWeekRouteFor(localDate(*week_)));
}

void PlanWeekPromptCardModel::skip() {
    if (!isAttached() || !week_) return;
    runDetached(runSkip(*week_), QStringLiteral("Skipping a week's planning"));
}

QCoro::Task<void> PlanWeekPromptCardModel::runSkip(QDateTime week) {
    QPointer<PlanWeekPromptCardModel> self(this);
    // Taken before any wait: the card goes away once the week is recorded.
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const bool accessible = QAccessible::isActive();
    ProviderContainer& c = container();
    const auto settings = c.read(settingsDaoProvider);
    try {
        const Setting row = co_await c.future(settingsProvider);
        const std::optional<QDateTime> keptWeek = row.weeklyPlannedWeek;
        const std::optional<QString> keptNote = row.weeklyIntentionNoteId;
        co_await markWeekPlanned(*settings, week);
        if (messenger) {
            SnackBar* bar = showSelfDismissingSnackBar(*messenger, QStringLiteral("Weekly planning skipped"),
                                                       QStringLiteral("Undo"),
                                                       std::chrono::milliseconds(planWeekUndoMs), accessible);
            QObject::connect(bar, &SnackBar::actionTriggered, bar, [settings, keptWeek, keptNote, messenger] {
                runDetached(undoSkip(settings, keptWeek, keptNote, messenger),
                            QStringLiteral("Undoing a skipped week"));
            });
        }
    } catch (...) {
        qCWarning(lcWeeklyPlanning) << "Skipping a week failed:"
                                    << exceptionDetails(std::current_exception());
        if (messenger)
            showSelfDismissingSnackBar(*messenger, QStringLiteral("Couldn't skip this week. Try again."), {},
                                       std::chrono::milliseconds(planWeekFailureMs), accessible);
    }
    if (self) emit self->settled();
}

} // namespace orvel
