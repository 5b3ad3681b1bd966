#pragma once

#include "engine/channel_value.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orvel::host {

// What choosing an item of the tray's menu does. The first five go to the library as commands; the
// others the host does itself.
struct CompanionMenuAction {
    enum class Kind { StartTimer, JoinMeeting, StopTimer, ClockIn, ClockOut, QuickCapture, OpenOrvel, Quit };

    Kind kind = Kind::OpenOrvel;
    QString argument; // the task id to time, or the meeting key to join

    // The bridge's command map; none for what the host does itself.
    std::optional<engine::ChannelValue> command() const;
    bool operator==(const CompanionMenuAction&) const = default;
};

// One entry of the tray's menu.
struct CompanionMenuItem {
    enum class Kind { Label, Action, Submenu, Separator };

    Kind kind = Kind::Separator;
    QString title;
    CompanionMenuAction action;              // an action's
    std::vector<CompanionMenuItem> children; // a submenu's

    static CompanionMenuItem label(QString title) { return {Kind::Label, std::move(title), {}, {}}; }
    static CompanionMenuItem choice(QString title, CompanionMenuAction action) {
        return {Kind::Action, std::move(title), std::move(action), {}};
    }
    static CompanionMenuItem submenu(QString title, std::vector<CompanionMenuItem> children) {
        return {Kind::Submenu, std::move(title), {}, std::move(children)};
    }
    static CompanionMenuItem separator() { return {}; }
    bool operator==(const CompanionMenuItem&) const = default;
};

// The tray's view of one snapshot from the library: the running timer, the work day, the next meeting and
// today's open tasks. A part that is missing or malformed reads as its empty state.
class CompanionMenuModel {
public:
    struct RunningTimer {
        QString taskId;
        QString title;
        QDateTime startedAt;
    };
    struct WorkDay {
        QDateTime startedAt;
        std::optional<QDateTime> endedAt;
        bool carriedOver = false; // the open session began on an earlier day
    };
    struct Meeting {
        QString key;
        QString title;
        QString startLabel; // the start as the library formatted it
        QDateTime start;
        QDateTime end;
        std::optional<QString> link;
    };
    struct TaskRow {
        QString id;
        QString title;
        std::optional<QString> projectName;
    };
    using TimeLabel = std::function<QString(const QDateTime&)>;

    // With the locale's short time of day.
    explicit CompanionMenuModel(const engine::ChannelValue& snapshot = {}, TimeLabel timeLabel = shortTime);

    const std::optional<RunningTimer>& timer() const { return timer_; }
    const std::optional<WorkDay>& workDay() const { return workDay_; }
    const std::optional<Meeting>& meeting() const { return meeting_; }
    const std::vector<TaskRow>& tasks() const { return tasks_; }

    // The menu as it reads at now.
    std::vector<CompanionMenuItem> items(const QDateTime& now) const;

    // Elapsed time: "59:59", then "1:00:00"; negative reads as "00:00".
    static QString clock(double seconds);
    // A span in hours and minutes: "2h 05m".
    static QString hoursMinutes(double seconds);
    // The local time of day in the locale's short format ("9:05 AM" in en_US).
    static QString shortTime(const QDateTime& instant);

private:
    std::optional<RunningTimer> timer_;
    std::optional<WorkDay> workDay_;
    std::optional<Meeting> meeting_;
    std::vector<TaskRow> tasks_;
    TimeLabel timeLabel_;
};

} // namespace orvel::host
