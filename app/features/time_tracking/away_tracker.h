#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <variant>
#include <vector>

namespace orvel {

// One stretch away from the computer.
struct AwaySpan {
    QDateTime start;
    QDateTime end;

    std::chrono::milliseconds duration() const { return std::chrono::milliseconds(start.msecsTo(end)); }
    // "AwaySpan(<start> → <end>)".
    QString toString() const;
    bool operator==(const AwaySpan&) const = default;
};

struct WentAway {
    QDateTime since;
    QString toString() const;
    bool operator==(const WentAway&) const = default;
};

struct CameBack {
    AwaySpan span;
    QString toString() const;
    bool operator==(const CameBack&) const = default;
};

using AwayChange = std::variant<WentAway, CameBack>;

// Turns presence samples into stretches away. The watermark is the end of the last stretch, so that a
// sleep reported again on a later wake is not counted twice.
class AwayTracker {
public:
    explicit AwayTracker(std::chrono::milliseconds threshold) : threshold_(threshold) {}

    // At most one WentAway, then at most one CameBack. A locked screen never ends a stretch.
    std::vector<AwayChange> update(std::chrono::milliseconds idle, bool locked, const QDateTime& now,
                                   const std::optional<QDateTime>& lastSleep);
    bool worthAsking(const AwaySpan& span) const { return span.duration() >= threshold_; }

    std::chrono::milliseconds threshold() const { return threshold_; }
    const std::optional<QDateTime>& awaySince() const { return awaySince_; }
    const std::optional<QDateTime>& watermark() const { return watermark_; }
    // Nothing was paused for the stretch just begun, so there is nothing to follow.
    void forgetStretch() { awaySince_.reset(); }

private:
    std::chrono::milliseconds threshold_;
    std::optional<QDateTime> awaySince_;
    std::optional<QDateTime> watermark_;
};

} // namespace orvel
