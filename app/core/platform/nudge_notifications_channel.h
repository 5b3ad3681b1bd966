#pragma once

#include "app/core/async/stream.h"
#include "app/core/platform/nudge.h"
#include "engine/method_channel.h"
#include "engine/protocol/nudges.h"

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
    // True when posted. An error reply also counts as posted, so the nudge is recorded and not retried;
    // a null answer or a missing native handler counts as not posted.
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
    bool disposed_ = false;
};

} // namespace orvel
