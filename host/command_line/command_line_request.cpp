#include "host/command_line/command_line_request.h"

#include "engine/protocol/companion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace orvel::host {

namespace {
namespace companion_contract = protocol::companion;
using engine::ChannelValue;

// The verbs' option names and what each takes.
struct VerbOption {
    const char* name;
    const char* valueName; // null for a flag
    const char* description;
};
constexpr std::array verbOptions{
    VerbOption{"start-timer", "id", "Start timing the task with this id."},
    VerbOption{"stop-timer", nullptr, "Stop the running timer."},
    VerbOption{"clock-in", nullptr, "Clock in for the day."},
    VerbOption{"clock-out", nullptr, "Clock out."},
    VerbOption{"capture-task", "text", "Add a task with this title."},
    VerbOption{"capture-note", "text", "Save this text as a note."},
    VerbOption{"whats-next", nullptr, "Say what comes next today."},
    VerbOption{"find-tasks", nullptr,
               "List tasks, one a line (id, title and project, tab-separated): those matching the words "
               "given after it, else today's."},
    VerbOption{"task-ids", "ids", "List the tasks with these comma-separated ids."},
    VerbOption{"quick-capture", nullptr, "Open quick capture."},
};

// Each command's keys beside "command", and whether each is text (else a flag).
struct CommandKeys {
    QStringView command;
    std::array<std::pair<QStringView, bool>, 2> keys;
    int count;
};
constexpr std::array commandKeys{
    CommandKeys{companion_contract::startTimer, {{{u"taskId", true}, {}}}, 1},
    CommandKeys{companion_contract::stopTimer, {}, 0},
    CommandKeys{companion_contract::clockIn, {}, 0},
    CommandKeys{companion_contract::clockOut, {}, 0},
    CommandKeys{companion_contract::captureTask, {{{u"text", true}, {u"today", false}}}, 2},
    CommandKeys{companion_contract::captureNote, {{{u"text", true}, {}}}, 1},
    CommandKeys{companion_contract::whatsNext, {}, 0},
};

QJsonValue toJson(const ChannelValue& value) {
    switch (value.kind()) {
    case ChannelValue::Kind::Bool:
        return value.toBool();
    case ChannelValue::Kind::String:
        return value.toString();
    case ChannelValue::Kind::Map: {
        QJsonObject object;
        for (const auto& [key, item] : value.toMap())
            object.insert(key.toString(), toJson(item));
        return object;
    }
    default:
        return QJsonValue();
    }
}

// The command map of a request, its keys in the order the bridge documents; none unless it is exactly
// one of the commands with exactly its keys.
std::optional<ChannelValue> commandFromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString name = object.value(QLatin1String("command")).toString();
    for (const CommandKeys& keys : commandKeys) {
        if (keys.command != name) continue;
        if (object.size() != keys.count + 1) return std::nullopt;
        engine::ChannelMap map{{ChannelValue(QStringLiteral("command")), ChannelValue(name)}};
        for (int i = 0; i < keys.count; ++i) {
            const auto& [key, isText] = keys.keys[std::size_t(i)];
            const QJsonValue value = object.value(key.toString());
            if (isText ? !value.isString() : !value.isBool()) return std::nullopt;
            map.emplace_back(ChannelValue(key.toString()),
                             isText ? ChannelValue(value.toString()) : ChannelValue(value.toBool()));
        }
        return ChannelValue(std::move(map));
    }
    return std::nullopt;
}

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> objectOf(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}
} // namespace

QByteArray CommandLineRequest::encode() const {
    QJsonObject object;
    switch (verb) {
    case Verb::Raise:
        object.insert(QLatin1String("verb"), QLatin1String("raise"));
        break;
    case Verb::QuickCapture:
        object.insert(QLatin1String("verb"), QLatin1String("quickCapture"));
        break;
    case Verb::Run:
        object.insert(QLatin1String("verb"), QLatin1String("run"));
        object.insert(QLatin1String("command"), toJson(command));
        break;
    case Verb::FindTasks:
        object.insert(QLatin1String("verb"), QLatin1String("findTasks"));
        if (query) object.insert(QLatin1String("query"), *query);
        if (ids) object.insert(QLatin1String("ids"), QJsonArray::fromStringList(*ids));
        break;
    }
    return line(object);
}

std::optional<CommandLineRequest> CommandLineRequest::decode(const QByteArray& text) {
    const auto object = objectOf(text);
    if (!object) return std::nullopt;
    const QString verb = object->value(QLatin1String("verb")).toString();
    CommandLineRequest request;
    if (verb == QLatin1String("raise") || verb == QLatin1String("quickCapture")) {
        if (object->size() != 1) return std::nullopt;
        request.verb = verb == QLatin1String("raise") ? Verb::Raise : Verb::QuickCapture;
        return request;
    }
    if (verb == QLatin1String("run")) {
        if (object->size() != 2) return std::nullopt;
        const auto command = commandFromJson(object->value(QLatin1String("command")));
        if (!command) return std::nullopt;
        request.verb = Verb::Run;
        request.command = *command;
        return request;
    }
    if (verb != QLatin1String("findTasks")) return std::nullopt;
    request.verb = Verb::FindTasks;
    int keys = 1;
    if (object->contains(QLatin1String("query"))) {
        const QJsonValue query = object->value(QLatin1String("query"));
        if (!query.isString()) return std::nullopt;
        request.query = query.toString();
        ++keys;
    }
    if (object->contains(QLatin1String("ids"))) {
        const QJsonValue ids = object->value(QLatin1String("ids"));
        if (!ids.isArray()) return std::nullopt;
        QStringList list;
        for (const QJsonValue& id : ids.toArray()) {
            if (!id.isString()) return std::nullopt;
            list << id.toString();
        }
        request.ids = list;
        ++keys;
    }
    if (object->size() != keys) return std::nullopt;
    return request;
}

QByteArray CommandLineReply::encode() const {
    return line(QJsonObject{
        {QLatin1String("status"), status}, {QLatin1String("out"), out}, {QLatin1String("err"), err}});
}

std::optional<CommandLineReply> CommandLineReply::decode(const QByteArray& text) {
    const auto object = objectOf(text);
    if (!object) return std::nullopt;
    const QJsonValue status = object->value(QLatin1String("status"));
    const QJsonValue out = object->value(QLatin1String("out"));
    const QJsonValue err = object->value(QLatin1String("err"));
    if (!status.isDouble() || !out.isString() || !err.isString()) return std::nullopt;
    return CommandLineReply{status.toInt(), out.toString(), err.toString()};
}

void addCommandLineVerbs(QCommandLineParser& parser) {
    for (const VerbOption& option : verbOptions) {
        QCommandLineOption verb(QString::fromLatin1(option.name), QString::fromLatin1(option.description));
        if (option.valueName) verb.setValueName(QString::fromLatin1(option.valueName));
        parser.addOption(verb);
    }
    parser.addOption(QCommandLineOption(QStringLiteral("today"),
                                        QStringLiteral("With --capture-task: schedule the task for today.")));
    parser.addPositionalArgument(QStringLiteral("query"),
                                 QStringLiteral("With --find-tasks: the words to match."),
                                 QStringLiteral("[query]"));
}

std::variant<CommandLineRequest, QString> commandLineRequest(const QCommandLineParser& parser) {
    QStringList given;
    for (const VerbOption& option : verbOptions) {
        const QString name = QString::fromLatin1(option.name);
        // The task query is one verb, however many of its two options it has.
        if (name == QLatin1String("task-ids") && parser.isSet(QStringLiteral("find-tasks"))) continue;
        if (parser.isSet(name)) given << QStringLiteral("--") + name;
    }
    if (given.size() > 1)
        return QStringLiteral("Give one command at a time: %1 were given together.")
            .arg(given.join(QStringLiteral(", ")));
    const auto command = [](QStringView name,
                            std::initializer_list<std::pair<QString, ChannelValue>> keys = {}) {
        engine::ChannelMap map{{ChannelValue(QStringLiteral("command")), ChannelValue(name.toString())}};
        for (const auto& [key, value] : keys)
            map.emplace_back(ChannelValue(key), value);
        return CommandLineRequest{CommandLineRequest::Verb::Run, ChannelValue(std::move(map)), {}, {}};
    };
    const bool today = parser.isSet(QStringLiteral("today"));
    if (today && !parser.isSet(QStringLiteral("capture-task")))
        return QStringLiteral("--today goes with --capture-task.");

    if (parser.isSet(QStringLiteral("start-timer")))
        return command(companion_contract::startTimer,
                       {{QStringLiteral("taskId"), parser.value(QStringLiteral("start-timer"))}});
    if (parser.isSet(QStringLiteral("stop-timer"))) return command(companion_contract::stopTimer);
    if (parser.isSet(QStringLiteral("clock-in"))) return command(companion_contract::clockIn);
    if (parser.isSet(QStringLiteral("clock-out"))) return command(companion_contract::clockOut);
    if (parser.isSet(QStringLiteral("capture-task")))
        return command(companion_contract::captureTask,
                       {{QStringLiteral("text"), parser.value(QStringLiteral("capture-task"))},
                        {QStringLiteral("today"), today}});
    if (parser.isSet(QStringLiteral("capture-note")))
        return command(companion_contract::captureNote,
                       {{QStringLiteral("text"), parser.value(QStringLiteral("capture-note"))}});
    if (parser.isSet(QStringLiteral("whats-next"))) return command(companion_contract::whatsNext);
    if (parser.isSet(QStringLiteral("quick-capture")))
        return CommandLineRequest{CommandLineRequest::Verb::QuickCapture, {}, {}, {}};
    if (parser.isSet(QStringLiteral("find-tasks")) || parser.isSet(QStringLiteral("task-ids"))) {
        CommandLineRequest request{CommandLineRequest::Verb::FindTasks, {}, {}, {}};
        const QString words = parser.positionalArguments().join(QLatin1Char(' ')).trimmed();
        if (parser.isSet(QStringLiteral("find-tasks")) && !words.isEmpty()) request.query = words;
        if (parser.isSet(QStringLiteral("task-ids"))) {
            QStringList ids;
            for (const QString& id : parser.value(QStringLiteral("task-ids")).split(QLatin1Char(',')))
                if (!id.trimmed().isEmpty()) ids << id.trimmed();
            request.ids = ids;
        }
        return request;
    }
    return CommandLineRequest{};
}

} // namespace orvel::host
