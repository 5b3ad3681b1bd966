#include "app/core/platform/companion_channel.h"

#include "app/core/platform/channel_calls.h"

#include <QDebug>
#include <utility>

namespace orvel {

using engine::ChannelValue;
using engine::PlatformError;

CompanionChannel::CompanionChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"companion")) {
    channel_.setAsyncMethodCallHandler([this](engine::MethodCall call) { return handle(std::move(call)); });
}

CompanionChannel::~CompanionChannel() {
    dispose();
}

void CompanionChannel::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    onRun_ = {};
    onFindTasks_ = {};
    onOpenCapture_ = {};
}

QCoro::Task<void> CompanionChannel::ready() const {
    return platform::tell(channel_, QStringLiteral("ready"));
}

QCoro::Task<void> CompanionChannel::update(const CompanionSnapshot& snapshot) const {
    return platform::tell(channel_, QStringLiteral("update"), snapshot.toNative());
}

QCoro::Task<void> CompanionChannel::captureClosed() const {
    return platform::tell(channel_, QStringLiteral("captureClosed"));
}

namespace {

// The value as the messages show it: text as it is, anything else in its literal form.
QString valueText(const ChannelValue& value) {
    if (value.kind() == ChannelValue::Kind::String) return value.toString();
    return engine::debugString(value);
}

QString requiredText(const ChannelValue& arguments, const QString& command, const char* name) {
    const ChannelValue value = arguments.value(QString::fromLatin1(name));
    if (value.kind() != ChannelValue::Kind::String)
        throw PlatformError(QStringLiteral("bad_args"), command + QStringLiteral(" needs \"") +
                                                            QString::fromLatin1(name) + QLatin1Char('"'));
    return value.toString();
}

ChannelValue outcomeMap(const CompanionOutcome& outcome) {
    return engine::mapOf({{QStringLiteral("ok"), outcome.ok},
                          {QStringLiteral("message"), outcome.message},
                          {QStringLiteral("needsApp"), outcome.needsApp}});
}

// Each step after an await uses only what it was given: the client may be gone by then.
QCoro::Task<ChannelValue> runCommand(CompanionChannel::RunHandler run, CompanionCommand command) {
    const CompanionOutcome outcome = co_await run(std::move(command));
    co_return outcomeMap(outcome);
}

QCoro::Task<ChannelValue> findTasks(CompanionChannel::FindTasksHandler find, std::optional<QString> query,
                                    std::optional<QStringList> ids) {
    const std::vector<CompanionTask> tasks = co_await find(std::move(query), std::move(ids));
    engine::ChannelList list;
    list.reserve(tasks.size());
    for (const auto& task : tasks)
        list.push_back(task.toNative());
    co_return ChannelValue(std::move(list));
}

} // namespace

CompanionCommand CompanionChannel::decodeCommand(const ChannelValue& arguments) {
    using namespace companion;
    const ChannelValue command = arguments.value(u"command");
    if (command.kind() == ChannelValue::Kind::String) {
        const QString& name = command.toString();
        if (name == u"clockIn") return ClockIn{};
        if (name == u"clockOut") return ClockOut{};
        if (name == u"startTimer") return StartTimer{requiredText(arguments, name, "taskId")};
        if (name == u"stopTimer") return StopTimer{};
        if (name == u"captureTask")
            return CaptureTask{requiredText(arguments, name, "text"),
                               platform::isTrue(arguments.value(u"today"))};
        if (name == u"captureNote") return CaptureNote{requiredText(arguments, name, "text")};
        if (name == u"whatsNext") return WhatsNext{};
        if (name == u"joinMeeting") return JoinMeeting{requiredText(arguments, name, "key")};
    }
    throw PlatformError(QStringLiteral("unknown_command"),
                        QStringLiteral("Unknown command: ") + valueText(command));
}

QCoro::Task<ChannelValue> CompanionChannel::handle(engine::MethodCall call) {
    const ChannelValue arguments = platform::argumentMap(call.arguments);
    if (call.method == u"ping") co_return bool(onRun_);
    if (call.method == u"openCapture") {
        if (const OpenCaptureHandler open = onOpenCapture_)
            open(QuickCaptureHotkey::fromNative(call.arguments));
        co_return ChannelValue();
    }
    if (call.method == u"run") {
        if (!onRun_) throw PlatformError(notReadyCode, notReadyMessage);
        co_return co_await runCommand(onRun_, decodeCommand(arguments));
    }
    if (call.method == u"findTasks") {
        if (!onFindTasks_) throw PlatformError(notReadyCode, notReadyMessage);
        const ChannelValue ids = arguments.value(u"ids");
        std::optional<QStringList> idList;
        if (ids.kind() == ChannelValue::Kind::List) idList = platform::textListOrEmpty(ids);
        co_return co_await findTasks(onFindTasks_, platform::optionalText(arguments.value(u"query")),
                                     std::move(idList));
    }
    const QString message = QStringLiteral("No such method: ") + call.method;
    qWarning().noquote() << channel_.name() << message;
    throw engine::MissingHandlerError(channel_.name(), call.method);
}

} // namespace orvel
