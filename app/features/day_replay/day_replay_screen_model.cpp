#include "app/features/day_replay/day_replay_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/day_reflections.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/router/router.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <algorithm>

namespace orvel {

Q_LOGGING_CATEGORY(lcDayReplay, "orvel.day_replay")

namespace {

QString replayDuration(std::chrono::seconds value) {
    return formatWorkDuration(std::chrono::duration_cast<std::chrono::milliseconds>(value));
}

QColor projectColor(const std::optional<QString>& color) {
    return hexColor(color.value_or(QString()));
}

QVariantList taskRows(const std::vector<TaskReplayItem>& tasks) {
    QVariantList rows;
    for (const auto& task : tasks)
        rows << QVariantMap{{QStringLiteral("id"), task.id},
                            {QStringLiteral("title"), task.title},
                            {QStringLiteral("projectName"), task.projectName},
                            {QStringLiteral("color"), projectColor(task.projectColor)}};
    return rows;
}

} // namespace

DayReplayScreenModel::~DayReplayScreenModel() = default;

QString DayReplayScreenModel::title() const {
    if (!day_.isValid()) return {};
    return replayDayLabel(localDate(day_), localDate(today_.isValid() ? today_ : day_));
}

QString DayReplayScreenModel::subtitle() const {
    return day_.isValid() ? replayDaySubtitle(localDate(day_)) : QString();
}

ReplayEmptyState DayReplayScreenModel::emptyState() const {
    return replayEmptyState(replay_, today_.isValid() && CalDate::isSameDay(day_, today_));
}

QString DayReplayScreenModel::summarySubtitle() {
    return QStringLiteral("A look back at where the day went.");
}

QVariantList DayReplayScreenModel::figures() const {
    QVariantList list;
    for (const auto& figure : replayFigures(replay_))
        list << QVariantMap{{QStringLiteral("value"), figure.value}, {QStringLiteral("label"), figure.label}};
    return list;
}

QVariantList DayReplayScreenModel::meetings() const {
    QVariantList rows;
    for (const auto& meeting : replay_.meetings)
        rows << QVariantMap{{QStringLiteral("title"), meeting.title},
                            {QStringLiteral("subtitle"), replayMeetingSubtitle(meeting)},
                            {QStringLiteral("contribution"), replayDuration(meeting.contribution)},
                            {QStringLiteral("color"), projectColor(meeting.projectColor)},
                            {QStringLiteral("inferred"), meeting.attendanceInferred}};
    return rows;
}

QVariantList DayReplayScreenModel::projects() const {
    std::chrono::seconds largest{0};
    for (const auto& row : replay_.projects)
        largest = std::max(largest, row.total());
    QVariantList rows;
    for (const auto& row : replay_.projects) {
        const QColor color = projectColor(row.color);
        const double fraction =
            largest.count() > 0 ? double(row.total().count()) / double(largest.count()) : 0;
        rows << QVariantMap{
            {QStringLiteral("name"), row.name},
            {QStringLiteral("total"), replayDuration(row.total())},
            {QStringLiteral("color"), color},
            {QStringLiteral("segments"), QVariantList{QVariantMap{{QStringLiteral("fraction"), fraction},
                                                                  {QStringLiteral("color"), color}}}}};
    }
    return rows;
}

QString DayReplayScreenModel::completedHeader() const {
    return replay_.completedTasks.empty() ? QString()
                                          : replayCompletedHeader(qsizetype(replay_.completedTasks.size()));
}

QString DayReplayScreenModel::carriedHeader() const {
    return replay_.carriedTasks.empty() ? QString()
                                        : replayCarriedHeader(qsizetype(replay_.carriedTasks.size()));
}

QVariantList DayReplayScreenModel::completedTasks() const {
    return taskRows(replay_.completedTasks);
}

QVariantList DayReplayScreenModel::carriedTasks() const {
    return taskRows(replay_.carriedTasks);
}

QVariantList DayReplayScreenModel::agentWork() const {
    QVariantList rows;
    for (const auto& item : replay_.agentWork)
        rows << QVariantMap{
            {QStringLiteral("title"), item.taskTitle},
            {QStringLiteral("subtitle"), replayAgentSubtitle(item)},
            {QStringLiteral("runtime"), item.runtime ? replayDuration(*item.runtime) : QString()}};
    return rows;
}

QVariantList DayReplayScreenModel::notes() const {
    QVariantList rows;
    for (const auto& note : replay_.notes) {
        const QString title = note.title.trimmed();
        rows << QVariantMap{
            {QStringLiteral("id"), note.id},
            {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Untitled note") : note.title},
            {QStringLiteral("badge"), note.isNew ? QStringLiteral("Created") : QStringLiteral("Edited")}};
    }
    return rows;
}

void DayReplayScreenModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = localDayOf(today);
        emit dayChanged();
        emit replayChanged();
    });
    if (!day_.isValid()) {
        const QString routeDay =
            container().read(routerProvider)->current().parameters.value(QStringLiteral("day"));
        const QDate parsed = QDate::fromString(routeDay, QStringLiteral("yyyy-MM-dd"));
        day_ = parsed.isValid() ? localMidnight(parsed) : today_;
    }
    reflection_.showDay({});
    follow();
    emit dayChanged();
}

void DayReplayScreenModel::showDay(const QDateTime& day) {
    const QDateTime next = localDayOf(day);
    if (day_.isValid() && next == day_) return;
    // Leaving a day saves what was typed for it, as losing focus would.
    if (day_.isValid() && isAttached()) saveReflection();
    day_ = next;
    reflection_.showDay({});
    emit reflectionTextChanged();
    if (isAttached()) follow();
    emit dayChanged();
}

void DayReplayScreenModel::follow() {
    replaySubscription_ = container().listen(
        dayReplayProvider(day_),
        [this](const DayReplay& replay) {
            replay_ = replay;
            emit replayChanged();
        },
        ListenOptions{.fireImmediately = true});
    // The field follows the stored reflection itself, so it knows when the day's text has loaded.
    reflectionLoaded_ = false;
    reflectionSubscription_ = container().listen(
        dayReflectionProvider(day_),
        [this](const AsyncValue<std::optional<DayReflection>>& value) {
            if (!value.hasValue()) return;
            const std::optional<DayReflection>& row = *value.valueOrNull();
            const QString stored = row ? row->whatMattered : QString();
            if (!reflectionLoaded_) {
                reflectionLoaded_ = true;
                reflection_.showDay(stored);
                emit reflectionTextChanged();
            } else if (reflection_.storedChanged(stored, reflectionFocused_)) {
                emit reflectionTextChanged();
            }
        },
        ListenOptions{.fireImmediately = true});
    draftSubscription_ = container().listen(
        standupDraftProvider(day_),
        [this](const std::optional<QString>& draft) {
            if (draft == draft_) return;
            const bool availability = draft.has_value() != draft_.has_value();
            draft_ = draft;
            if (availability) emit draftChanged();
            emit draftUpdated();
        },
        ListenOptions{.fireImmediately = true});
}

void DayReplayScreenModel::previousDay() {
    showDay(CalDate::addDays(day_, -1));
}

void DayReplayScreenModel::nextDay() {
    showDay(CalDate::addDays(day_, 1));
}

void DayReplayScreenModel::goToday() {
    if (isAttached()) showDay(container().read(currentDayProvider));
}

void DayReplayScreenModel::draftStandup() {
    if (!isAttached() || !draft_) return;
    runDetached(openStandupDraft(), QStringLiteral("the standup draft"));
}

QCoro::Task<void> DayReplayScreenModel::openStandupDraft() {
    QPointer<DayReplayScreenModel> self(this);
    const QDateTime day = day_;
    const auto stillHere = [&] { return self && self->day_ == day && self->isAttached(); };
    // The reflection in the field is the draft's highlight: save what is still unsaved, and give the draft
    // a moment to take it in, or the dialog would show the day without it.
    if (const std::optional<QString> text = reflection_.pendingWrite()) {
        co_await writeReflection(day, *text);
        if (!stillHere()) co_return;
    }
    const QString highlight = QStringLiteral("Highlight: ") + reflection_.text().trimmed();
    const QDeadlineTimer deadline(std::chrono::seconds(2));
    while (!reflection_.text().trimmed().isEmpty() && draft_ && !draft_->contains(highlight) &&
           !deadline.hasExpired()) {
        co_await qCoro(self.data(), &DayReplayScreenModel::draftUpdated,
                       std::chrono::milliseconds(deadline.remainingTime()));
        if (!stillHere()) co_return;
    }
    if (!draft_) co_return;
    co_await showStatusUpdateDialog(container().read(rootNavigatorKey), QStringLiteral("Standup draft"),
                                    *draft_);
}

void DayReplayScreenModel::openNote(const QString& id) {
    if (isAttached() && !id.isEmpty()) container().read(routerProvider)->go(QStringLiteral("/notes/") + id);
}

void DayReplayScreenModel::editReflection(const QString& text) {
    if (text == reflection_.text()) return;
    reflection_.edit(text);
    emit reflectionTextChanged();
}

void DayReplayScreenModel::setReflectionFocused(bool focused) {
    if (focused == reflectionFocused_) return;
    reflectionFocused_ = focused;
    if (focused) return;
    if (reflection_.pendingWrite()) {
        saveReflection();
    } else if (reflection_.storedChanged(reflection_.stored(), false)) {
        // What arrived while the user typed shows once they leave the field.
        emit reflectionTextChanged();
    }
}

void DayReplayScreenModel::submitReflection() {
    saveReflection();
}

void DayReplayScreenModel::saveReflection() {
    const std::optional<QString> text = reflection_.pendingWrite();
    if (!text || !isAttached()) return;
    runDetached(writeReflection(day_, *text), QStringLiteral("saving the reflection"));
}

QCoro::Task<void> DayReplayScreenModel::writeReflection(QDateTime day, QString text) {
    QPointer<DayReplayScreenModel> self(this);
    const auto dao = container().read(dayReflectionsDaoProvider);
    const Failure failure = co_await attempt(dao->setWhatMattered(day, text));
    if (failure)
        qCWarning(lcDayReplay).noquote()
            << "Saving the reflection failed:" << exceptionDetails(failure.error);
    if (!self || self->day_ != day) co_return;
    if (failure) {
        self->reflection_.saveFailed();
        if (self->messenger())
            self->messenger()->showSelfDismissing(
                QStringLiteral("Couldn't save your reflection. Try again."));
        co_return;
    }
    self->reflection_.saved();
}

} // namespace orvel
