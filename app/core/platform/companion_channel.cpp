#include "app/core/platform/companion_channel.h"

#include "app/core/platform/channel_calls.h"
#include "app/core/platform/platform_log.h"

#include <utility>

namespace orvel {

using engine::ChannelValue;
using engine::PlatformError;
namespace companion_contract = protocol::companion;

CompanionChannel::CompanionChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, companion_contract::channelName()) {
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

void CompanionChannel::ready() const {
    platform::notify(channel_, companion_contract::ready.toString());
}

void CompanionChannel::update(const CompanionSnapshot& snapshot) const {
    platform::notify(channel_, companion_contract::update.toString(), snapshot.toNative());
}

void CompanionChannel::captureClosed() const {
    platform::notify(channel_, companion_contract::captureClosed.toString());
}

namespace {

// The value as the messages show it: text as it is, anything else in its literal form.
QString valueText(const ChannelValue& value) {
    if (value.kind() == ChannelValue::Kind::String) return value.toString();
    return engine::debugString(value);
}

QString requiredText(const ChannelValue& arguments, const QString& command, QStringView name) {
    const ChannelValue value = arguments.value(name);
    if (value.kind() != ChannelValue::Kind::String)
        throw PlatformError(companion_contract::badArgsCode.toString(),
                            command + QStringLiteral(" needs \"") + name.toString() + QLatin1Char('"'));
    return value.toString();
}

// Each step after an await uses only what it was given: the client may be gone by then.
QCoro::Task<ChannelValue> runCommand(CompanionChannel::RunHandler run, CompanionCommand command) {
    const CompanionOutcome outcome = co_await run(std::move(command));
    co_return companion_contract::encodeOutcome(outcome);
}

QCoro::Task<ChannelValue> findTasks(CompanionChannel::FindTasksHandler find, std::optional<QString> query,
                                    std::optional<QStringList> ids) {
    const std::vector<CompanionTask> tasks = co_await find(std::move(query), std::move(ids));
    co_return companion_contract::encodeTasks(tasks);
}

} // namespace

CompanionCommand CompanionChannel::decodeCommand(const ChannelValue& arguments) {
    using namespace companion;
    const ChannelValue command = arguments.value(u"command");
    if (command.kind() == ChannelValue::Kind::String) {
        const QString& name = command.toString();
        if (name == companion_contract::clockIn) return ClockIn{};
        if (name == companion_contract::clockOut) return ClockOut{};
        if (name == companion_contract::startTimer)
            return StartTimer{requiredText(arguments, name, u"taskId")};
        if (name == companion_contract::stopTimer) return StopTimer{};
        if (name == companion_contract::captureTask)
            return CaptureTask{requiredText(arguments, name, u"text"),
                               platform::isTrue(arguments.value(u"today"))};
        if (name == companion_contract::captureNote)
            return CaptureNote{requiredText(arguments, name, u"text")};
        if (name == companion_contract::whatsNext) return WhatsNext{};
        if (name == companion_contract::joinMeeting)
            return JoinMeeting{requiredText(arguments, name, u"key")};
    }
    throw PlatformError(companion_contract::unknownCommandCode.toString(),
                        QStringLiteral("Unknown command: ") + valueText(command));
}

QCoro::Task<ChannelValue> CompanionChannel::handle(engine::MethodCall call) {
    const ChannelValue arguments = platform::argumentMap(call.arguments);
    if (call.method == companion_contract::ping) co_return bool(onRun_);
    if (call.method == companion_contract::openCapture) {
        if (const OpenCaptureHandler open = onOpenCapture_)
            open(QuickCaptureHotkey::fromNative(call.arguments));
        co_return ChannelValue();
    }
    if (call.method == companion_contract::run) {
        if (!onRun_) throw PlatformError(notReadyCode, notReadyMessage);
        co_return co_await runCommand(onRun_, decodeCommand(arguments));
    }
    if (call.method == companion_contract::findTasks) {
        if (!onFindTasks_) throw PlatformError(notReadyCode, notReadyMessage);
        companion_contract::TaskQuery query = companion_contract::decodeTaskQuery(arguments);
        co_return co_await findTasks(onFindTasks_, std::move(query.query), std::move(query.ids));
    }
    qCWarning(lcPlatform).noquote() << channel_.name() << QStringLiteral("No such method: ") + call.method;
    throw engine::MissingHandlerError(channel_.name(), call.method);
}

} // namespace orvel
