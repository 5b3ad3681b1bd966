#pragma once

#include "engine/channel_value.h"
#include "engine/protocol/companion.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

// A task entry of the companion's menu, and the answer to a task search.
using CompanionTask = protocol::companion::TaskRef;

struct CompanionTimer {
    QString taskId;
    QString title;
    QDateTime startedAt;
    bool operator==(const CompanionTimer&) const = default;
};

struct CompanionWorkDay {
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; // none while open
    bool carriedOver = false;         // still open and started before today
    bool operator==(const CompanionWorkDay&) const = default;
};

struct CompanionMeeting {
    QString key; // the join-overlay card key
    QString title;
    QString startLabel;
    QDateTime start;
    QDateTime end;
    bool started = false;
    std::optional<QString> link;
    bool operator==(const CompanionMeeting&) const = default;
};

// What the menu-bar companion shows: the running timer, the work day, the next meeting and today's tasks.
struct CompanionSnapshot {
    std::optional<CompanionTimer> timer;
    std::optional<CompanionWorkDay> workDay;
    std::optional<CompanionMeeting> nextMeeting;
    std::vector<CompanionTask> tasks;

    // The map sent with "update". Times are epoch milliseconds; optional parts are left out, not null.
    engine::ChannelValue toNative() const;
    bool operator==(const CompanionSnapshot&) const = default;
};

} // namespace orvel
