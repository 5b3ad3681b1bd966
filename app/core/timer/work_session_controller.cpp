#include "app/core/timer/work_session_controller.h"

#include "app/core/state/clock.h"
#include "app/core/time/work_duration.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace orvel {

namespace {
qint64 elapsedBetween(const QDateTime& start, const QDateTime& end) {
    return std::max<qint64>(0, start.secsTo(end));
}
} // namespace

qint64 WorkSessionState::displaySeconds() const {
    return isActive() ? elapsedSeconds : roundSecondsToQuarterHour(elapsedSeconds);
}

QString WorkSessionState::formattedElapsed() const {
    const qint64 seconds = displaySeconds();
    return QStringLiteral("%1h %2m").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

WorkSessionState WorkSessionState::copyWith(std::optional<qint64> elapsed,
                                            std::optional<QDateTime> ended) const {
    WorkSessionState next = *this;
    if (elapsed) next.elapsedSeconds = *elapsed;
    if (ended) next.endedAt = ended;
    return next;
}

void WorkSessionController::publish(std::optional<WorkSessionState> session) {
    session_ = std::move(session);
    setState(session_);
}

void WorkSessionController::start() {
    if (session_ && session_->isActive()) return;
    publish(WorkSessionState{clockNow(), std::nullopt, 0});
    ticker_ = Timer::periodic(1s, [this] { tick(); });
}

void WorkSessionController::stop() {
    stopAt(clockNow());
}

void WorkSessionController::stopAt(const QDateTime& at) {
    if (!session_ || !session_->isActive()) return;
    ticker_.cancel();
    publish(session_->copyWith(elapsedBetween(session_->startedAt, at), at));
}

void WorkSessionController::syncFromPersisted(const QDateTime& startedAt,
                                              const std::optional<QDateTime>& endedAt) {
    // Exact comparison: the first row after clocking in carries whole seconds and replaces the in-memory
    // start once; the same row again changes nothing.
    if (session_ && session_->startedAt == startedAt && session_->endedAt == endedAt) return;
    publish(WorkSessionState{startedAt, endedAt, elapsedBetween(startedAt, endedAt.value_or(clockNow()))});
    if (endedAt)
        ticker_.cancel();
    else
        ticker_ = Timer::periodic(1s, [this] { tick(); });
}

void WorkSessionController::clear() {
    ticker_.cancel();
    publish(std::nullopt);
}

void WorkSessionController::clearIfInactive() {
    if (session_ && !session_->isActive()) clear();
}

void WorkSessionController::tick() {
    if (!session_ || !session_->isActive()) return;
    const qint64 elapsed = elapsedBetween(session_->startedAt, clockNow());
    if (elapsed != session_->elapsedSeconds) publish(session_->copyWith(elapsed));
}

} // namespace orvel
