#pragma once

#include "app/core/async/stream.h"
#include "app/core/platform/nudge.h"
#include "engine/method_channel.h"
#include "engine/protocol/nudges.h"

#include <QSet>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// System notifications for nudges and the away prompt, and the taps on them. Apart from `post`, a refused
// or unanswered call gives false or is ignored.
class NudgeNotificationsChannel {
public:
    // The identifier of the away prompt's notification.
    static inline const QString awayPromptId = protocol::nudges::awayPromptId.toString();

    explicit NudgeNotificationsChannel(engine::BinaryMessenger& messenger);
    ~NudgeNotificationsChannel();
    NudgeNotificationsChannel(const NudgeNotificationsChannel&) = delete;
    NudgeNotificationsChannel& operator=(const NudgeNotificationsChannel&) = delete;

    QCoro::Task<bool> isPermitted() const;
    QCoro::Task<bool> requestPermission() const;
    // Tells the native side that taps can be delivered; it then sends a tap it kept, first.
    QCoro::Task<void> startListening() const;
    // True when posted. An error reply, a null answer or a missing native handler count as not posted, so
    // the nudge is offered again at the next check; posting again under its identifier replaces one that
    // did show. A refusal is logged once per identifier.
    QCoro::Task<bool> post(const Nudge& nudge) const;
    // Posts the away prompt.
    QCoro::Task<bool> notify(const QString& title, const QString& body) const;
    // Withdraws the away prompt; nudges are never withdrawn.
    QCoro::Task<void> withdraw() const;

    // The target of every tapped notification; reaches only current listeners.
    Stream<NudgeTarget> taps() const { return taps_.stream(); }

    // Ends `taps` and stops taking native calls.
    void dispose();

    // kind|key|day, the day as its local date and time: "overEstimate|t1|2025-01-06 00:00:00.000".
    static QString notificationId(const Nudge& nudge);

private:
    engine::MethodChannel channel_;
    StreamController<NudgeTarget> taps_;
    // The identifiers whose refusal has been logged.
    std::shared_ptr<QSet<QString>> refusedPosts_ = std::make_shared<QSet<QString>>();
    bool disposed_ = false;
};

} // namespace orvel
