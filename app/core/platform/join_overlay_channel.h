#pragma once

#include "app/core/platform/join_overlay_view.h"
#include "app/core/platform/overlay_meeting.h"
#include "engine/method_channel.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Puts the cards of the full-screen join overlay on screen and takes them away, and passes the user's
// choices on the overlay to the callbacks the join-overlay manager sets. No call fails towards the library:
// a refused or unanswered call leaves the overlay as it is.
//
// Calls reach the native side in the order they were made: "show" and "append" wait for `recordable`
// before they go out, and calls made meanwhile wait behind them, so a "dismiss" never overtakes the
// cards it was meant to close.
class JoinOverlayChannel : public JoinOverlayView {
public:
    using IsDark = std::function<bool()>;
    using Recordable = std::function<QCoro::Task<bool>()>;

    JoinOverlayChannel(engine::BinaryMessenger& messenger, IsDark isDark, Recordable recordable);
    ~JoinOverlayChannel() override;
    JoinOverlayChannel(const JoinOverlayChannel&) = delete;
    JoinOverlayChannel& operator=(const JoinOverlayChannel&) = delete;

    void setOnJoin(std::function<void(const QString& key)> handler) { onJoin_ = std::move(handler); }
    void setOnSkip(std::function<void(const QString& key)> handler) { onSkip_ = std::move(handler); }
    void setOnDismiss(std::function<void()> handler) { onDismiss_ = std::move(handler); }
    void setOnRecordToggle(std::function<void(const QString& key, bool on)> handler) {
        onRecordToggle_ = std::move(handler);
    }

    // Each completes once the native side has answered (or the call was dropped by dispose).
    // Replaces the cards on screen with these and brings the overlay up.
    QCoro::Task<void> show(QList<OverlayMeeting> meetings) override;
    // Adds the cards whose key is not shown yet.
    QCoro::Task<void> append(QList<OverlayMeeting> meetings) override;
    QCoro::Task<void> removeCard(const QString& key) override;
    // Clears the cards and closes the overlay.
    QCoro::Task<void> dismiss() override;
    QCoro::Task<void> showError(const QString& key, const QString& message) override;
    QCoro::Task<void> setRecording(const QString& key, bool recording) override;

    // Stops taking native calls, forgets the callbacks and drops calls not sent yet.
    void dispose();

    class Outbox;

private:
    QCoro::Task<void> sendCards(QString method, QList<OverlayMeeting> meetings);
    QCoro::Task<void> sendNow(QString method, engine::ChannelValue arguments);

    engine::MethodChannel channel_;
    std::shared_ptr<Outbox> outbox_;
    IsDark isDark_;
    Recordable recordable_;
    std::function<void(const QString&)> onJoin_;
    std::function<void(const QString&)> onSkip_;
    std::function<void()> onDismiss_;
    std::function<void(const QString&, bool)> onRecordToggle_;
    bool disposed_ = false;
};

} // namespace orvel
