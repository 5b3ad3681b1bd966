#include "app/core/timer/timer_session.h"

namespace orvel {

TimerSession TimerSession::copyWith(qint64 elapsed) const {
    TimerSession next = *this;
    next.elapsedSeconds = elapsed;
    return next;
}

QString TimerSession::formatted() const {
    return formatTimerElapsed(elapsedSeconds);
}

QString formatTimerElapsed(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QStringLiteral("%1:%2").arg(h).arg(minutesAndSeconds) : minutesAndSeconds;
}

} // namespace orvel
