#include "app/core/platform/join_overlay_channel.h"

#include "app/core/platform/platform_log.h"
#include "app/core/state/async_value.h"
#include "engine/completion.h"
#include "engine/protocol/join_overlay.h"

#include <deque>
#include <optional>
#include <utility>

namespace orvel {

using engine::ChannelValue;
namespace join_overlay = protocol::join_overlay;

// The calls of one client in the order they were made. A call whose arguments are still being worked out
// holds back every call behind it; each goes out as soon as everything before it has gone.
class JoinOverlayChannel::Outbox {
public:
    struct Entry {
        QString method;
        std::optional<ChannelValue> arguments; // none while still being worked out
        engine::Completion<bool> answered;
    };

    explicit Outbox(engine::MethodChannel channel) : channel_(std::move(channel)) {}

    std::shared_ptr<Entry> enqueue(QString method, std::optional<ChannelValue> arguments) {
        auto entry = std::make_shared<Entry>(Entry{std::move(method), std::move(arguments), {}});
        if (closed_) {
            entry->answered.resolve(false);
            return entry;
        }
        queue_.push_back(entry);
        flush();
        return entry;
    }

    void fill(const std::shared_ptr<Entry>& entry, ChannelValue arguments) {
        entry->arguments = std::move(arguments);
        flush();
    }

    // Drops every call not sent yet; their callers resume at once.
    void close() {
        closed_ = true;
        auto dropped = std::exchange(queue_, {});
        for (auto& entry : dropped)
            entry->answered.resolve(false);
    }

private:
    void flush() {
        while (!queue_.empty() && queue_.front()->arguments) {
            auto entry = queue_.front();
            queue_.pop_front();
            // The answer does not matter; a refusal or a missing native side leaves the overlay unshown.
            channel_.invokeMethod(
                entry->method, *entry->arguments,
                [answered = entry->answered](engine::MethodReply) mutable { answered.resolve(true); });
        }
    }

    engine::MethodChannel channel_;
    std::deque<std::shared_ptr<Entry>> queue_;
    bool closed_ = false;
};

JoinOverlayChannel::JoinOverlayChannel(engine::BinaryMessenger& messenger, IsDark isDark,
                                       Recordable recordable)
    : channel_(messenger, join_overlay::channelName()), outbox_(std::make_shared<Outbox>(channel_)),
      isDark_(std::move(isDark)), recordable_(std::move(recordable)) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        const ChannelValue& arguments = call.arguments;
        if (call.method == join_overlay::onJoin) {
            const QString key = arguments.toString();
            if (const auto join = onJoin_) join(key);
        } else if (call.method == join_overlay::onSkip) {
            const QString key = arguments.toString();
            if (const auto skip = onSkip_) skip(key);
        } else if (call.method == join_overlay::onDismiss) {
            if (const auto dismiss = onDismiss_) dismiss();
        } else if (call.method == join_overlay::onRecordToggle) {
            // Anything but a map is a type error, answered as an error reply.
            if (const auto toggled = join_overlay::decodeRecordToggle(arguments))
                if (const auto toggle = onRecordToggle_) toggle(toggled->key, toggled->on);
        }
        result.success();
    });
}

JoinOverlayChannel::~JoinOverlayChannel() {
    dispose();
}

void JoinOverlayChannel::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    onJoin_ = {};
    onSkip_ = {};
    onDismiss_ = {};
    onRecordToggle_ = {};
    outbox_->close();
}

QCoro::Task<void> JoinOverlayChannel::show(QList<OverlayMeeting> meetings) {
    return sendCards(join_overlay::show.toString(), std::move(meetings));
}

QCoro::Task<void> JoinOverlayChannel::append(QList<OverlayMeeting> meetings) {
    return sendCards(join_overlay::append.toString(), std::move(meetings));
}

QCoro::Task<void> JoinOverlayChannel::removeCard(const QString& key) {
    return sendNow(join_overlay::removeCard.toString(), join_overlay::encodeKey(key));
}

QCoro::Task<void> JoinOverlayChannel::dismiss() {
    return sendNow(join_overlay::dismiss.toString(), {});
}

QCoro::Task<void> JoinOverlayChannel::showError(const QString& key, const QString& message) {
    return sendNow(join_overlay::showError.toString(), join_overlay::encodeError(key, message));
}

QCoro::Task<void> JoinOverlayChannel::setRecording(const QString& key, bool recording) {
    return sendNow(join_overlay::setRecording.toString(), join_overlay::encodeRecording(key, recording));
}

QCoro::Task<void> JoinOverlayChannel::sendNow(QString method, ChannelValue arguments) {
    const auto entry = outbox_->enqueue(std::move(method), std::move(arguments));
    co_await entry->answered;
}

QCoro::Task<void> JoinOverlayChannel::sendCards(QString method, QList<OverlayMeeting> meetings) {
    const bool dark = isDark_ ? isDark_() : false;
    // Take a place in line before waiting, so later calls queue behind this one.
    const auto outbox = outbox_;
    const auto entry = outbox->enqueue(std::move(method), std::nullopt);
    const Recordable recordable = recordable_;
    bool canRecord = false;
    try {
        if (recordable) canRecord = co_await recordable();
    } catch (...) {
        // The cards still go out, without the offer to record.
        qCWarning(lcPlatform) << "join overlay: could not tell whether recording is possible:"
                              << exceptionDetails(std::current_exception());
    }
    // From here on only locals are used: the client may have been disposed meanwhile.
    join_overlay::Cards cards{dark, canRecord, {}};
    cards.cards.reserve(std::size_t(meetings.size()));
    for (const auto& meeting : meetings)
        cards.cards.push_back(meeting.toCard());
    outbox->fill(entry, join_overlay::encodeCards(cards));
    co_await entry->answered;
}

} // namespace orvel
