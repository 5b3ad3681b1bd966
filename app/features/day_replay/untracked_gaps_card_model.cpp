#include "app/features/day_replay/untracked_gaps_card_model.h"

#include "app/core/activity/activity_evidence.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/report/untracked_gap_backfill.h"
#include "app/core/report/untracked_gap_providers.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QLoggingCategory>
#include <cmath>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(lcGaps, "orvel.day_replay")

const QString separator = QStringLiteral(" · ");

// The target to log to, only when there is a focus span to log.
const ActivityTarget* loggableTarget(const UntrackedGap& gap) {
    if (!gap.activity || !gap.activity->focus || !gap.activity->target) return nullptr;
    return &*gap.activity->target;
}

QVariantList answerMaps(const std::vector<GapAnswerButton>& answers) {
    QVariantList list;
    for (const GapAnswerButton& a : answers)
        list << QVariantMap{{QStringLiteral("key"), a.key},
                            {QStringLiteral("label"), a.label},
                            {QStringLiteral("tooltip"), a.tooltip},
                            {QStringLiteral("highlighted"), a.highlighted},
                            {QStringLiteral("narrow"), a.narrow}};
    return list;
}

bool userWorded(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserWordedError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// What the snack bar says when an answer fails: the store's own reason when it has one; a refused answer
// (nothing to log) has no reason worth showing.
QString answerFailure(const GapAnswerButton& button, const UntrackedGap& gap,
                      const std::exception_ptr& error) {
    QString action;
    switch (button.answer) {
    case GapAnswer::activity: {
        const ActivityTarget* target = loggableTarget(gap);
        action =
            QStringLiteral("Couldn't log the time to ") + (target ? target->title : QStringLiteral("it"));
        break;
    }
    case GapAnswer::meeting:
        action = QStringLiteral("Couldn't add the time to the meeting");
        break;
    case GapAnswer::task:
        action = QStringLiteral("Couldn't log the time to the task");
        break;
    case GapAnswer::leave:
        action = QStringLiteral("Couldn't set this stretch aside");
        break;
    }
    return userWorded(error) ? failureMessage(action, error) : action + u'.';
}

} // namespace

QString untrackedGapsHeader(qsizetype count) {
    if (count == 1) return QStringLiteral("One stretch of the day went unrecorded.");
    return QString::number(count) + QStringLiteral(" stretches of the day went unrecorded.");
}

QString untrackedGapKey(const UntrackedGap& gap) {
    return QStringLiteral("gap-") + QString::number(gap.start.toMSecsSinceEpoch());
}

UntrackedGapRow untrackedGapRow(const UntrackedGap& gap) {
    UntrackedGapRow row;
    row.key = untrackedGapKey(gap);
    row.times = formatTimeOfDay(localTimeOfDay(gap.start)) + QStringLiteral(" – ") +
                formatTimeOfDay(localTimeOfDay(gap.end)) + separator + formatWorkDuration(gap.duration());

    QString before = QStringLiteral("Nothing tracked before");
    if (gap.meetingBefore)
        before = QStringLiteral("After ") + gap.meetingBefore->title;
    else if (gap.taskBefore)
        before = QStringLiteral("After ") + gap.taskBefore->title;
    const long percent = std::lround(gap.classification.confidence() * 100);
    row.detail = before + separator + gapKindLabel(gap.classification.kind) + separator +
                 QString::number(percent) + u'%';

    if (gap.activity && gap.activity->focus) row.activity = gap.activity->focus->describe();

    const ActivityTarget* target = loggableTarget(gap);
    const GapKind kind = gap.classification.kind;
    if (target) {
        row.answers.push_back({
            .key = row.key + QStringLiteral("-activity-log"),
            .label = QStringLiteral("Log to ") + target->title,
            .tooltip = QStringLiteral("Log ") + formatWorkDuration(gap.activity->focus->duration) +
                       QStringLiteral(" to ") + target->title + QStringLiteral(" — ") +
                       activityMatchText(target->match),
            .highlighted = true,
            .narrow = true,
            .answer = GapAnswer::activity,
        });
    }
    if (gap.meetingBefore)
        row.answers.push_back({.key = row.key + QStringLiteral("-meeting"),
                               .label = QStringLiteral("Add to meeting"),
                               .highlighted = !target && kind == GapKind::meetingOverran,
                               .answer = GapAnswer::meeting});
    if (gap.taskBefore)
        row.answers.push_back({.key = row.key + QStringLiteral("-task"),
                               .label = QStringLiteral("Log to task"),
                               .highlighted = !target && kind == GapKind::undertrackedPreviousTask,
                               .answer = GapAnswer::task});
    row.answers.push_back({.key = row.key + QStringLiteral("-leave"),
                           .label = QStringLiteral("Leave it"),
                           .highlighted = !target && kind != GapKind::meetingOverran &&
                                          kind != GapKind::undertrackedPreviousTask,
                           .answer = GapAnswer::leave});
    return row;
}

UntrackedGapRowsModel::UntrackedGapRowsModel(QObject* parent)
    : RowListModel<UntrackedGapRow>(
          {
              {"key", [](const UntrackedGapRow& r) { return r.key; }},
              {"times", [](const UntrackedGapRow& r) { return r.times; }},
              {"detail", [](const UntrackedGapRow& r) { return r.detail; }},
              {"activity", [](const UntrackedGapRow& r) { return r.activity; }},
              {"activityKey", [](const UntrackedGapRow& r) { return r.key + QStringLiteral("-activity"); }},
              {"answers", [](const UntrackedGapRow& r) { return answerMaps(r.answers); }},
              {"busy", [](const UntrackedGapRow& r) { return r.busy; }},
          },
          parent) {}

UntrackedGapsCardModel::UntrackedGapsCardModel(QObject* parent) : SnackBarViewModel(parent), rows_(this) {}

UntrackedGapsCardModel::~UntrackedGapsCardModel() = default;

void UntrackedGapsCardModel::setDay(const QDateTime& day) {
    const QDateTime next = day.isValid() ? localDayOf(day) : QDateTime();
    if (next == day_) return;
    day_ = next;
    busy_.clear();
    if (isAttached()) follow();
    emit dayChanged();
}

void UntrackedGapsCardModel::bind(ProviderContainer&) {
    follow();
}

void UntrackedGapsCardModel::follow() {
    if (!day_.isValid()) {
        gapsSubscription_ = {};
        gaps_.clear();
        publish();
        return;
    }
    gapsSubscription_ = container().listen(
        untrackedGapsProvider(day_),
        [this](const std::vector<UntrackedGap>& gaps) {
            gaps_ = gaps;
            publish();
        },
        ListenOptions{.fireImmediately = true});
}

void UntrackedGapsCardModel::publish() {
    const int before = rows_.count();
    std::vector<UntrackedGapRow> rows;
    for (const UntrackedGap& gap : gaps_)
        rows.push_back(untrackedGapRow(gap));
    busy_.mark(rows);
    rows_.setRows(std::move(rows), &UntrackedGapRow::busy);
    // The header and whether the card shows follow the count alone.
    if (rows_.count() != before) emit gapsChanged();
}

void UntrackedGapsCardModel::answer(const QString& buttonKey) {
    if (!isAttached()) return;
    for (std::size_t i = 0; i < gaps_.size(); ++i) {
        const UntrackedGapRow row = untrackedGapRow(gaps_[i]);
        for (const GapAnswerButton& button : row.answers) {
            if (button.key != buttonKey) continue;
            if (!busy_.start(row.key)) return;
            publish();
            runDetached(run(day_, gaps_[i], button), QStringLiteral("answering an untracked gap"));
            return;
        }
    }
}

QCoro::Task<void> UntrackedGapsCardModel::run(QDateTime day, UntrackedGap gap, GapAnswerButton button) {
    QPointer<UntrackedGapsCardModel> self(this);
    const std::shared_ptr<UntrackedGapBackfill> backfill = container().read(untrackedGapBackfillProvider);
    Failure failure;
    switch (button.answer) {
    case GapAnswer::activity:
        failure = co_await attempt(backfill->acceptActivity(day, gap));
        break;
    case GapAnswer::meeting:
        failure = co_await attempt(backfill->accept(day, gap, GapKind::meetingOverran));
        break;
    case GapAnswer::task:
        failure = co_await attempt(backfill->accept(day, gap, GapKind::undertrackedPreviousTask));
        break;
    case GapAnswer::leave:
        failure = co_await attempt(backfill->leave(day, gap));
        break;
    }
    if (failure)
        qCWarning(lcGaps).noquote() << "Answering the gap at" << gap.start.toString(Qt::ISODate)
                                    << "failed:" << exceptionDetails(failure.error);
    if (!self || self->day_ != day) co_return;
    const QString key = untrackedGapKey(gap);
    if (self->busy_.finish(key)) self->publish();
    if (failure) self->showMessage(answerFailure(button, gap, failure.error));
}

} // namespace orvel
