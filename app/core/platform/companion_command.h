#pragma once

#include "engine/protocol/companion.h"

#include <QString>
#include <variant>

namespace orvel {

// The commands the menu-bar companion and the app shortcuts send.
namespace companion {
struct ClockIn {
    bool operator==(const ClockIn&) const = default;
};
struct ClockOut {
    bool operator==(const ClockOut&) const = default;
};
struct StartTimer {
    QString taskId;
    bool operator==(const StartTimer&) const = default;
};
struct StopTimer {
    bool operator==(const StopTimer&) const = default;
};
struct CaptureTask {
    QString text;
    bool today = false; // schedule for today rather than the backlog
    bool operator==(const CaptureTask&) const = default;
};
struct CaptureNote {
    QString text;
    bool operator==(const CaptureNote&) const = default;
};
struct WhatsNext {
    bool operator==(const WhatsNext&) const = default;
};
struct JoinMeeting {
    QString key; // the join-overlay card key of the meeting
    bool operator==(const JoinMeeting&) const = default;
};
} // namespace companion

using CompanionCommand = std::variant<companion::ClockIn, companion::ClockOut, companion::StartTimer,
                                      companion::StopTimer, companion::CaptureTask, companion::CaptureNote,
                                      companion::WhatsNext, companion::JoinMeeting>;

// What a command came to. A refusal is an outcome with ok false, not an error.
using CompanionOutcome = protocol::companion::Outcome;

} // namespace orvel
