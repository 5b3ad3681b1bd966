#include "host/companion/companion_bridge.h"

#include "engine/completion.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/payload.h"

#include <QLoggingCategory>
#include <algorithm>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcCompanion, "orvel.companion", QtInfoMsg)

namespace companion_contract = protocol::companion;
using engine::ChannelValue;
using engine::MethodReply;
using Kind = ChannelValue::Kind;

bool isStringKeyedMap(const ChannelValue& value) {
    if (value.kind() != Kind::Map) return false;
    return std::all_of(value.toMap().cbegin(), value.toMap().cend(),
                       [](const auto& entry) { return protocol::isText(entry.first); });
}

// The value at key of a map; null for anything else, so no reply of the wrong shape can throw.
ChannelValue entry(const ChannelValue& value, QStringView key) {
    return value.kind() == Kind::Map ? value.value(key) : ChannelValue();
}
} // namespace

CompanionReply CompanionReply::decode(const ChannelValue& answer) {
    CompanionReply reply;
    reply.ok = protocol::isTrue(entry(answer, u"ok"));
    if (const auto message = protocol::textIfText(entry(answer, u"message"))) reply.message = *message;
    reply.needsApp = protocol::isTrue(entry(answer, u"needsApp"));
    return reply;
}

std::vector<CompanionTaskRef> CompanionTaskRef::decodeList(const ChannelValue& answer) {
    std::vector<CompanionTaskRef> tasks;
    if (answer.kind() != Kind::List) return tasks;
    for (const ChannelValue& task : answer.toList()) {
        if (!isStringKeyedMap(task)) continue;
        const auto id = protocol::textIfText(task.value(u"id"));
        const auto title = protocol::textIfText(task.value(u"title"));
        if (!id || !title) continue;
        tasks.push_back({*id, *title, protocol::textIfText(task.value(u"projectName"))});
    }
    return tasks;
}

struct CompanionBridge::Life {
    // Pauses between pings still to end; ended at once when the bridge goes.
    std::vector<engine::Completion<bool>> pauses;
};

CompanionBridge::CompanionBridge(const ServiceContext& context)
    : ChannelService(context.messenger, companion_contract::channelName(), lcCompanion()),
      clock_(context.clock), lastSnapshot_(engine::ChannelMap{}), onNeedsApp_(context.bringForward),
      life_(std::make_shared<Life>()) {
    answer(companion_contract::update, [this](const ChannelValue& snapshot) {
        lastSnapshot_ = isStringKeyedMap(snapshot) ? snapshot : ChannelValue(engine::ChannelMap{});
        if (onSnapshot_) onSnapshot_(lastSnapshot_);
        return ChannelValue();
    });
    answer(companion_contract::ready, [this](const ChannelValue&) {
        ready_ = true;
        return ChannelValue();
    });
    answer(companion_contract::captureClosed, [this](const ChannelValue&) {
        if (onCaptureClosed_) onCaptureClosed_();
        return ChannelValue();
    });
}

CompanionBridge::~CompanionBridge() {
    // Requests still waiting wake and find the bridge gone.
    const std::vector<engine::Completion<bool>> pauses = std::move(life_->pauses);
    life_.reset();
    for (engine::Completion<bool> pause : pauses)
        pause.resolve(false);
}

void CompanionBridge::setOnSnapshot(std::function<void(const ChannelValue&)> listener) {
    onSnapshot_ = std::move(listener);
}

void CompanionBridge::setOnNeedsApp(std::function<void()> listener) {
    onNeedsApp_ = std::move(listener);
}

void CompanionBridge::setOnCaptureClosed(std::function<void()> listener) {
    onCaptureClosed_ = std::move(listener);
}

QCoro::Task<CompanionReply> CompanionBridge::run(ChannelValue command) {
    const std::weak_ptr<Life> life = life_;
    co_await waitUntilReady();
    const ChannelValue answer = co_await invoke(companion_contract::run.toString(), std::move(command));
    if (life.expired()) throw CompanionError::notRunning();
    const CompanionReply reply = CompanionReply::decode(answer);
    if (reply.needsApp && onNeedsApp_) onNeedsApp_();
    co_return reply;
}

QCoro::Task<std::vector<CompanionTaskRef>> CompanionBridge::findTasks(std::optional<QString> query,
                                                                      std::optional<QStringList> ids) {
    co_await waitUntilReady();
    protocol::MapBuilder arguments;
    arguments.putIf(u"query", query);
    if (ids) arguments.put(u"ids", protocol::textList(*ids));
    const ChannelValue answer = co_await invoke(companion_contract::findTasks.toString(), arguments.build());
    co_return CompanionTaskRef::decodeList(answer);
}

void CompanionBridge::openCapture(const ChannelValue& payload) const {
    send(companion_contract::openCapture, payload);
}

QCoro::Task<void> CompanionBridge::waitUntilReady() {
    const std::weak_ptr<Life> life = life_;
    const QDateTime deadline = clock_.now().addMSecs(std::chrono::milliseconds(readyDeadline).count());
    for (;;) {
        if (ready_) co_return;
        // Up, but with its command handler not attached yet, the library answers false; an error or no
        // answer counts the same and is not reported.
        const MethodReply pong = co_await request(companion_contract::ping.toString(), ChannelValue());
        if (life.expired()) throw CompanionError::notRunning();
        if (pong.kind == MethodReply::Kind::Success && protocol::isTrue(pong.value)) ready_ = true;
        if (ready_) co_return;
        if (clock_.now() > deadline) {
            qCInfo(lcCompanion) << "The library did not become ready within" << readyDeadline.count() << "s";
            throw CompanionError::notRunning();
        }
        co_await pause();
        if (life.expired()) throw CompanionError::notRunning();
    }
}

QCoro::Task<ChannelValue> CompanionBridge::invoke(QString method, ChannelValue arguments) {
    const std::weak_ptr<Life> life = life_;
    const MethodReply reply = co_await request(method, std::move(arguments));
    if (life.expired()) throw CompanionError::notRunning();
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        co_return reply.value;
    case MethodReply::Kind::Error:
        qCInfo(lcCompanion) << "The library refused" << method << ":" << reply.error.code
                            << reply.error.message;
        throw CompanionError::failed(reply.error.message.isEmpty() ? reply.error.code : reply.error.message);
    case MethodReply::Kind::NotImplemented:
        break;
    }
    throw CompanionError::notRunning();
}

QCoro::Task<MethodReply> CompanionBridge::request(QString method, ChannelValue arguments) const {
    engine::Completion<MethodReply> answered;
    call(method, std::move(arguments),
         [answered](const MethodReply& reply) mutable { answered.resolve(reply); });
    co_return co_await answered;
}

QCoro::Task<void> CompanionBridge::pause() {
    engine::Completion<bool> woken;
    auto& pauses = life_->pauses;
    std::erase_if(pauses, [](const engine::Completion<bool>& pause) { return pause.isDone(); });
    pauses.push_back(woken);
    clock_.callAfter(pingInterval, this, [woken]() mutable { woken.resolve(true); });
    co_await woken;
}

} // namespace orvel::host
