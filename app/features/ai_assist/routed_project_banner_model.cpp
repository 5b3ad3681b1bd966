#include "app/features/ai_assist/routed_project_banner_model.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/converters.h"
#include "app/core/database/database_provider.h"

#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

std::optional<RoutedEntityType> entityTypeNamed(const QString& name) {
    for (const RoutedEntityType type : enumValues<RoutedEntityType>())
        if (enumName(type) == name) return type;
    return std::nullopt;
}

} // namespace

RoutedProjectBannerModel::RoutedProjectBannerModel(QObject* parent) : ViewModel(parent) {}

void RoutedProjectBannerModel::setEntityType(const QString& type) {
    if (type == entityType_) return;
    entityType_ = type;
    emit entityChanged();
    if (isAttached()) watchPending();
}

void RoutedProjectBannerModel::setEntityId(const QString& id) {
    if (id == entityId_) return;
    entityId_ = id;
    emit entityChanged();
    if (isAttached()) watchPending();
}

void RoutedProjectBannerModel::bind(ProviderContainer&) {
    watchPending();
}

void RoutedProjectBannerModel::watchPending() {
    subscription_ = Subscription();
    const bool wasShown = isShown();
    pending_.reset();
    const std::optional<RoutedEntityType> type = entityTypeNamed(entityType_);
    // A new entity has no id yet, and nothing can have been routed for it.
    if (type && !entityId_.isEmpty()) {
        subscription_ = container().listen(
            pendingProjectRoutingProvider({*type, entityId_}),
            [this](const AsyncValue<std::optional<ProjectRoutingDecision>>& value) {
                const bool before = isShown();
                pending_ = value.hasValue() && !value.hasError() ? value.value() : std::nullopt;
                if (before != isShown() || isShown()) emit shownChanged();
            },
            ListenOptions{.fireImmediately = true});
    }
    if (wasShown != isShown()) emit shownChanged();
}

void RoutedProjectBannerModel::undo() {
    answer(true);
}

void RoutedProjectBannerModel::keep() {
    answer(false);
}

void RoutedProjectBannerModel::answer(bool undoIt) {
    if (!pending_ || busy_ || !isAttached()) return;
    busy_ = true;
    emit busyChanged();
    runDetached(write(undoIt, pending_->id), QStringLiteral("Answering the routed project"));
}

QCoro::Task<void> RoutedProjectBannerModel::write(bool undoIt, QString decisionId) {
    const auto decisions = container().read(projectRoutingDecisionsDaoProvider);
    QPointer<RoutedProjectBannerModel> self(this);
    std::exception_ptr error;
    try {
        if (undoIt)
            co_await decisions->undo(decisionId);
        else
            co_await decisions->acknowledge(decisionId);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    busy_ = false;
    emit busyChanged();
    if (error) {
        qCWarning(lcAiAssist).noquote()
            << (undoIt ? "Undoing" : "Keeping") << "a routed project failed:" << exceptionDetails(error);
        showError(exceptionMessage(error));
        co_return;
    }
    if (undoIt) emit undone();
}

void RoutedProjectBannerModel::showError(const QString& sentence) {
    error_ = sentence;
    emit errorChanged();
    errorTimer_ = Timer::singleShot(errorShownFor, [this] {
        error_.clear();
        emit errorChanged();
    });
}

} // namespace orvel
