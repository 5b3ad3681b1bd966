#pragma once

#include "app/core/async/stream.h"
#include "app/core/async/subscription.h"
#include "app/core/platform/join_overlay_channel.h"
#include "app/core/platform/join_overlay_view.h"
#include "app/core/platform/overlay_meeting.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "app/shared/widgets/meetings/join_overlay_actions.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Decides when join-overlay cards come up and carries out what the user does on a card. A card comes up
// once the meeting is `lead` from its start and until it ends, and each occurrence only once per run,
// however often today's list is rebuilt. Between events only one timer runs, aimed at the next card; a
// wake from sleep looks again at once.
class JoinOverlayManager : public std::enable_shared_from_this<JoinOverlayManager> {
public:
    JoinOverlayManager(std::shared_ptr<JoinOverlayActions> actions, bool enabled, Stream<bool> enabledChanges,
                       std::chrono::minutes lead, Stream<std::chrono::minutes> leadChanges,
                       Stream<QList<OverlayMeeting>> meetings, std::shared_ptr<JoinOverlayView> view,
                       Stream<Event> wakes);
    virtual ~JoinOverlayManager();
    JoinOverlayManager(const JoinOverlayManager&) = delete;
    JoinOverlayManager& operator=(const JoinOverlayManager&) = delete;

    // Follows the card lists, wakes and settings; a second call does nothing. The first list arrives as
    // soon as the card-list stream is listened to.
    virtual void start();
    void dispose();

    // The card buttons; a key that names no open card is ignored. Each completes once its last write has
    // been made; a write that fails ends the action there, leaving the overlay as it was.
    QCoro::Task<void> join(QString key);
    QCoro::Task<void> skip(QString key);
    void dismiss();
    QCoro::Task<void> toggleRecording(QString key, bool on);

    // Puts sample cards on screen, enabled or not; their buttons write nothing and open nothing.
    void showDemo(QList<OverlayMeeting> cards);

    const QList<OverlayMeeting>& openCards() const { return open_; }
    bool showsSamples() const { return demo_; }
    bool isEnabled() const { return enabled_; }
    std::chrono::minutes lead() const { return lead_; }

protected:
    // For stand-ins that replace the whole service.
    JoinOverlayManager() = default;

private:
    void evaluate();
    void fire(const QList<OverlayMeeting>& due);
    void armNextTimer(const QDateTime& now);
    void closeOverlay();
    std::optional<OverlayMeeting> openCard(const QString& key) const;
    void send(QCoro::Task<void> call) const;

    std::shared_ptr<JoinOverlayActions> actions_;
    std::shared_ptr<JoinOverlayView> view_;
    Stream<bool> enabledChanges_;
    Stream<std::chrono::minutes> leadChanges_;
    Stream<QList<OverlayMeeting>> meetingLists_;
    Stream<Event> wakes_;

    bool enabled_ = false;
    std::chrono::minutes lead_{0};
    QList<OverlayMeeting> meetings_;
    // Occurrence identities of every card shown so far; never shrinks.
    QSet<QString> handled_;
    QList<OverlayMeeting> open_;
    bool demo_ = false;
    Timer timer_;
    bool started_ = false;
    Subscription meetingsSubscription_;
    Subscription wakesSubscription_;
    Subscription leadSubscription_;
    Subscription enabledSubscription_;
};

} // namespace orvel

namespace orvel {

class Theme;
struct Setting;

// Whether the overlay draws dark: the theme mode of the settings ("system" while they are missing), the
// system's look for "system".
bool joinOverlayDark(const Setting* settings, bool systemDark);

// The two cards "Preview overlay" shows, starting at the top of the current local hour.
QList<OverlayMeeting> sampleJoinOverlayCards(const QDateTime& now);

// The desktop's light or dark look, followed live, for what the overlay draws outside any window.
extern const Provider<std::shared_ptr<Theme>> systemAppearanceProvider;
extern const Provider<std::shared_ptr<JoinOverlayChannel>> joinOverlayChannelProvider;
// Started by the app's start-up, after the calendar sync scheduler.
extern const Provider<std::shared_ptr<JoinOverlayManager>> joinOverlayManagerProvider;

} // namespace orvel
