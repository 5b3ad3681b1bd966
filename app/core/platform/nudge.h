#pragma once

#include "app/core/database/nudge_kind.h"

#include <QDateTime>
#include <QString>
#include <variant>

namespace orvel {

// Where a tapped nudge leads.
struct TodayTarget {
    bool operator==(const TodayTarget&) const = default;
};
struct StandupDraftTarget {
    QDateTime day; // a local date at midnight
    bool operator==(const StandupDraftTarget&) const = default;
};
struct DayReplayTarget {
    QDateTime day;
    bool operator==(const DayReplayTarget&) const = default;
};

class NudgeTarget {
public:
    using Value = std::variant<TodayTarget, StandupDraftTarget, DayReplayTarget>;

    NudgeTarget() = default;
    NudgeTarget(TodayTarget target) : value_(target) {}
    NudgeTarget(StandupDraftTarget target) : value_(std::move(target)) {}
    NudgeTarget(DayReplayTarget target) : value_(std::move(target)) {}

    const Value& value() const { return value_; }
    template <typename T> const T* as() const { return std::get_if<T>(&value_); }

    // The notification payload: "today", "standup:yyyy-MM-dd" or "replay:yyyy-MM-dd" (the local date).
    QString toPayload() const;
    // The target a payload names; TodayTarget for anything it does not recognise.
    static NudgeTarget fromPayload(const QString& payload);

    bool operator==(const NudgeTarget&) const = default;

private:
    Value value_;
};

// One due notification.
struct Nudge {
    NudgeKind kind = NudgeKind::overEstimate;
    QString key;   // a task id, an occurrence identity, or empty
    QDateTime day; // the local date (midnight) it is due on
    QString title;
    QString body;
    NudgeTarget target;

    bool operator==(const Nudge&) const = default;
};

} // namespace orvel
