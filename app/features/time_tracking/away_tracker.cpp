#include "app/features/time_tracking/away_tracker.h"

#include <algorithm>

namespace orvel {

namespace {
QString instantText(const QDateTime& at) {
    return at.toString(Qt::ISODateWithMs);
}
} // namespace

QString AwaySpan::toString() const {
    return QStringLiteral("AwaySpan(%1 → %2)").arg(instantText(start), instantText(end));
}

QString WentAway::toString() const {
    return QStringLiteral("WentAway(%1)").arg(instantText(since));
}

QString CameBack::toString() const {
    return QStringLiteral("CameBack(%1)").arg(span.toString());
}

std::vector<AwayChange> AwayTracker::update(std::chrono::milliseconds idle, bool locked, const QDateTime& now,
                                            const std::optional<QDateTime>& lastSleep) {
    std::vector<AwayChange> changes;
    const QDateTime idleStart = now.addMSecs(-idle.count());
    const std::optional<QDateTime> sleep =
        lastSleep && (!watermark_ || *lastSleep > *watermark_) ? lastSleep : std::nullopt;

    if (!awaySince_) {
        std::vector<QDateTime> candidates;
        if (locked) candidates.push_back(now);
        if (sleep) candidates.push_back(*sleep);
        if (idle >= threshold_) candidates.push_back(idleStart);
        if (!candidates.empty()) {
            awaySince_ = *std::min_element(candidates.begin(), candidates.end());
            changes.push_back(WentAway{*awaySince_});
        }
    }
    if (awaySince_ && !locked && idle < threshold_) {
        // Back at the first input after the stretch, but never before it began.
        const QDateTime back = std::max(*awaySince_, idleStart);
        changes.push_back(CameBack{AwaySpan{*awaySince_, back}});
        awaySince_.reset();
        watermark_ = back;
    }
    return changes;
}

} // namespace orvel
