#pragma once

// The "companion" channel, both ways: the library pushes the panel companion's snapshot and its readiness;
// the host sends commands, task searches and requests to open the capture panel.

#include "engine/method_channel.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace orvel::protocol::companion {

inline constexpr QStringView name = u"companion";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host; every answer is ignored.
inline constexpr QStringView ready = u"ready";
inline constexpr QStringView update = u"update"; // the snapshot map
inline constexpr QStringView captureClosed = u"captureClosed";
inline constexpr std::array libraryCalls{ready, update, captureClosed};
// Host to library.
inline constexpr QStringView ping = u"ping";               // → boolean: commands can be run
inline constexpr QStringView openCapture = u"openCapture"; // a capture payload → nothing
inline constexpr QStringView run = u"run";                 // {"command", ...} → an outcome map
inline constexpr QStringView findTasks = u"findTasks";     // {"ids"?, "query"?} → a list of task maps
inline constexpr std::array hostCalls{ping, openCapture, run, findTasks};

// The commands "run" names in "command", and the argument each one needs.
inline constexpr QStringView clockIn = u"clockIn";
inline constexpr QStringView clockOut = u"clockOut";
inline constexpr QStringView startTimer = u"startTimer"; // "taskId"
inline constexpr QStringView stopTimer = u"stopTimer";
inline constexpr QStringView captureTask = u"captureTask"; // "text", "today" optional
inline constexpr QStringView captureNote = u"captureNote"; // "text"
inline constexpr QStringView whatsNext = u"whatsNext";
inline constexpr QStringView joinMeeting = u"joinMeeting"; // "key"

// Error replies of the library to "run" and "findTasks".
inline constexpr QStringView notReadyCode = u"not_ready";
inline constexpr QStringView notReadyMessage = u"Orvel is still starting";
inline constexpr QStringView badArgsCode = u"bad_args";
inline constexpr QStringView unknownCommandCode = u"unknown_command";

// What a command came to. A refusal is an outcome with ok false, not an error.
struct Outcome {
    bool ok = false;
    QString message;       // shown by the companion as it is
    bool needsApp = false; // the app must come to the front to finish

    bool operator==(const Outcome&) const = default;
};
engine::ChannelValue encodeOutcome(const Outcome& outcome);
// Missing values read as false and empty text; values of another kind are a type error.
Outcome decodeOutcome(const engine::ChannelValue& answer);

// A task entry of the companion's menu, and the answer to a task search.
struct TaskRef {
    QString id;
    QString title;
    std::optional<QString> projectName;

    bool operator==(const TaskRef&) const = default;
};
// {"id", "title"} plus "projectName" when the task has one.
engine::ChannelValue encodeTask(const TaskRef& task);
TaskRef decodeTask(const engine::ChannelValue& task);
engine::ChannelValue encodeTasks(const std::vector<TaskRef>& tasks);
std::vector<TaskRef> decodeTasks(const engine::ChannelValue& answer);

struct TaskQuery {
    std::optional<QString> query;
    std::optional<QStringList> ids;

    bool operator==(const TaskQuery&) const = default;
};
// "ids" and "query" are left out when none.
engine::ChannelValue encodeTaskQuery(const TaskQuery& query);
// "ids" counts only when it is a list (of texts); "query" is optional text. Anything but a map reads as
// an empty query.
TaskQuery decodeTaskQuery(const engine::ChannelValue& arguments);

} // namespace orvel::protocol::companion
