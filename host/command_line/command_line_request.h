#pragma once

#include "engine/channel_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class QCommandLineParser;

namespace orvel::host {

// What one run of `Orvel` asks of the running Orvel: come forward (a plain start), run one companion
// command, list tasks, or open quick capture.
struct CommandLineRequest {
    enum class Verb { Raise, Run, FindTasks, QuickCapture };

    Verb verb = Verb::Raise;
    engine::ChannelValue command; // Run: {"command": ..., its keys}
    std::optional<QString> query; // FindTasks
    std::optional<QStringList> ids;

    // One JSON object on one line, as it crosses the instance socket.
    QByteArray encode() const;
    // None for anything that is not exactly a request: unknown verbs or commands, values of the wrong
    // kind, keys a command does not take.
    static std::optional<CommandLineRequest> decode(const QByteArray& line);
    bool operator==(const CommandLineRequest&) const = default;
};

// What the running Orvel answers: the text for standard output and for standard error, and the exit status.
struct CommandLineReply {
    int status = 0;
    QString out;
    QString err;

    QByteArray encode() const;
    static std::optional<CommandLineReply> decode(const QByteArray& line);
    bool operator==(const CommandLineReply&) const = default;
};

// Adds the verbs to the parser: --start-timer ID, --stop-timer, --clock-in, --clock-out,
// --capture-task TEXT [--today], --capture-note TEXT, --whats-next, --find-tasks [QUERY] with --task-ids,
// and --quick-capture.
void addCommandLineVerbs(QCommandLineParser& parser);

// The request of a parsed command line: a verb's, or Raise where none is given. Text for standard error
// when the line asks for two verbs at once or misses a verb's value.
std::variant<CommandLineRequest, QString> commandLineRequest(const QCommandLineParser& parser);

} // namespace orvel::host
