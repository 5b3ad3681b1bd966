#include "app/features/join_overlay/join_overlay_manager.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/theme/theme.h"
#include "app/core/time/local_day.h"
#include "app/core/today/join_overlay_meetings.h"
#include "app/shared/widgets/meetings/join_meeting_button.h"

#include <QLocale>
#include <algorithm>
#include <utility>

namespace orvel {

namespace {

QDateTime showsFrom(const OverlayMeeting& card, std::chrono::minutes lead) {
    return card.occurrenceStart.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(lead).count());
}

} // namespace

JoinOverlayManager::JoinOverlayManager(std::shared_ptr<JoinOverlayActions> actions, bool enabled,
                                       Stream<bool> enabledChanges, std::chrono::minutes lead,
                                       Stream<std::chrono::minutes> leadChanges,
                                       Stream<QList<OverlayMeeting>> meetings,
                                       std::shared_ptr<JoinOverlayView> view, Stream<Event> wakes)
    : actions_(std::move(actions)), view_(std::move(view)), enabledChanges_(std::move(enabledChanges)),
      leadChanges_(std::move(leadChanges)), meetingLists_(std::move(meetings)), wakes_(std::move(wakes)),
      enabled_(enabled), lead_(lead) {}

JoinOverlayManager::~JoinOverlayManager() {
    dispose();
}

void JoinOverlayManager::start() {
    if (std::exchange(started_, true)) return;
    meetingsSubscription_ = meetingLists_.listen([this](const QList<OverlayMeeting>& meetings) {
        meetings_ = meetings;
        evaluate();
    });
    wakesSubscription_ = wakes_.listen([this](const Event&) { evaluate(); });
    leadSubscription_ = leadChanges_.listen([this](std::chrono::minutes lead) {
        if (lead == lead_) return;
        lead_ = lead;
        evaluate();
    });
    enabledSubscription_ = enabledChanges_.listen([this](bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        if (enabled) {
            evaluate();
            return;
        }
        timer_.cancel();
        if (!open_.isEmpty() && !demo_) closeOverlay();
    });
}

void JoinOverlayManager::dispose() {
    timer_.cancel();
    meetingsSubscription_.cancel();
    wakesSubscription_.cancel();
    leadSubscription_.cancel();
    enabledSubscription_.cancel();
    started_ = false;
}

void JoinOverlayManager::evaluate() {
    if (!enabled_) {
        timer_.cancel();
        return;
    }
    const QDateTime now = clockNow();
    QList<OverlayMeeting> due;
    for (const OverlayMeeting& card : std::as_const(meetings_)) {
        // A meeting under way when the app starts, wakes or is switched on still shows; one that ended never.
        if (!handled_.contains(card.occurrenceIdentity()) && showsFrom(card, lead_) <= now && now < card.end)
            due << card;
    }
    std::stable_sort(due.begin(), due.end(), [](const OverlayMeeting& a, const OverlayMeeting& b) {
        return a.occurrenceStart < b.occurrenceStart;
    });
    if (!due.isEmpty()) fire(due);
    armNextTimer(now);
}

void JoinOverlayManager::fire(const QList<OverlayMeeting>& due) {
    for (const OverlayMeeting& card : due)
        handled_.insert(card.occurrenceIdentity());
    if (open_.isEmpty()) {
        open_ = due;
        send(view_->show(due));
    } else {
        open_ << due;
        send(view_->append(due));
    }
}

void JoinOverlayManager::armNextTimer(const QDateTime& now) {
    timer_.cancel();
    std::optional<QDateTime> next;
    for (const OverlayMeeting& card : std::as_const(meetings_)) {
        if (handled_.contains(card.occurrenceIdentity())) continue;
        const QDateTime at = showsFrom(card, lead_);
        if (at > now && (!next || at < *next)) next = at;
    }
    // A deadline timer rather than a plain delay: it keeps looking at the wall clock, so a suspend cannot
    // hold the card back for longer than a minute after waking.
    if (next) timer_ = Timer::at(*next, [this] { evaluate(); });
}

QCoro::Task<void> JoinOverlayManager::join(QString key) {
    const auto self = shared_from_this();
    const std::optional<OverlayMeeting> card = openCard(key);
    if (!card || !card->meetingLink || card->meetingLink->isEmpty()) co_return;
    if (demo_) {
        closeOverlay();
        co_return;
    }
    const auto actions = actions_;
    const bool opened = co_await actions->launch(*card->meetingLink);
    if (!opened) {
        send(view_->showError(key, meetingLinkNotOpenedMessage));
        co_return;
    }
    QList<OverlayMeeting> others;
    for (const OverlayMeeting& open : std::as_const(open_))
        if (open.key() != key) others << open;
    co_await actions->markAttended(*card);
    // Meetings that came up together with the joined one were not attended.
    for (const OverlayMeeting& other : std::as_const(others))
        co_await actions->markNotAttended(other);
    closeOverlay();
}

QCoro::Task<void> JoinOverlayManager::skip(QString key) {
    const auto self = shared_from_this();
    const std::optional<OverlayMeeting> card = openCard(key);
    if (!card) co_return;
    if (!demo_) {
        const auto actions = actions_;
        co_await actions->markNotAttended(*card);
        co_await actions->stopRecording(*card);
    }
    open_.removeIf([&key](const OverlayMeeting& open) { return open.key() == key; });
    if (open_.isEmpty())
        closeOverlay();
    else
        send(view_->removeCard(key));
}

void JoinOverlayManager::dismiss() {
    if (!open_.isEmpty()) closeOverlay();
}

QCoro::Task<void> JoinOverlayManager::toggleRecording(QString key, bool on) {
    const auto self = shared_from_this();
    const std::optional<OverlayMeeting> card = openCard(key);
    if (!card) co_return;
    if (demo_) {
        send(view_->setRecording(key, on));
        co_return;
    }
    const auto actions = actions_;
    if (!on) {
        co_await actions->stopRecording(*card);
        send(view_->setRecording(key, false));
        co_return;
    }
    const std::optional<QString> refusal = co_await actions->startRecording(*card);
    if (refusal) {
        send(view_->setRecording(key, false));
        send(view_->showError(key, *refusal));
    } else {
        send(view_->setRecording(key, true));
    }
}

void JoinOverlayManager::showDemo(QList<OverlayMeeting> cards) {
    demo_ = true;
    open_ = cards;
    send(view_->show(std::move(cards)));
}

void JoinOverlayManager::closeOverlay() {
    open_.clear();
    demo_ = false;
    send(view_->dismiss());
}

std::optional<OverlayMeeting> JoinOverlayManager::openCard(const QString& key) const {
    for (const OverlayMeeting& card : open_)
        if (card.key() == key) return card;
    return std::nullopt;
}

void JoinOverlayManager::send(QCoro::Task<void> call) const {
    // The view keeps its calls in order and never fails, so nothing waits for it.
    runDetached(std::move(call), QStringLiteral("Updating the join overlay"));
}

} // namespace orvel

namespace orvel {

namespace {

QCoro::Task<bool> canRecord(std::shared_ptr<MeetingTranscriptionService> recorder) {
    const TranscriptionCapability capability = co_await recorder->checkAvailability();
    co_return capability.supported&& capability.localeInstalled;
}

// Today's cards: the current list as soon as it is listened to, then every new one.
Stream<QList<OverlayMeeting>> cardLists(ProviderContainer* container) {
    return Stream<QList<OverlayMeeting>>(
        [container](std::shared_ptr<StreamSink<QList<OverlayMeeting>>> sink) -> std::function<void()> {
            auto subscription = std::make_shared<Subscription>(container->listen(
                joinOverlayMeetingsProvider, [sink](const QList<OverlayMeeting>& cards) { sink->add(cards); },
                ListenOptions{.fireImmediately = true}));
            return [subscription] { subscription->cancel(); };
        });
}

// One column of the settings, from the last row read whenever a new one arrives. The value the row holds
// when the stream is listened to comes first: the manager ignores it when it equals what it had, and a
// change made between the provider's build and the manager's start is not lost.
template <typename T, typename F> Stream<T> settingChanges(ProviderContainer* container, F column) {
    return Stream<T>([container, column](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
        auto subscription = std::make_shared<Subscription>(container->listen(
            settingsProvider,
            [sink, column](const AsyncValue<Setting>& settings) {
                if (const Setting* row = settings.valueOrNull()) sink->add(column(*row));
            },
            ListenOptions{.fireImmediately = true}));
        return [subscription] { subscription->cancel(); };
    });
}

std::chrono::minutes leadOf(const Setting& row) {
    return std::chrono::minutes(row.joinOverlayLeadMinutes);
}

} // namespace

bool joinOverlayDark(const Setting* settings, bool systemDark) {
    const ThemeMode mode =
        themeModeFromName(settings ? std::optional<QString>(settings->themeMode) : std::nullopt);
    return useDarkVariant(mode, systemDark);
}

QList<OverlayMeeting> sampleJoinOverlayCards(const QDateTime& now) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime start(localDate(now), QTime(localTimeOfDay(now).hour(), 0), Qt::LocalTime);
    OverlayMeeting review;
    review.meetingId = QStringLiteral("__demo_meet__");
    review.occurrenceStart = start;
    review.end = start.addSecs(30 * 60);
    review.title = QStringLiteral("Design Review");
    review.startLabel = english.toString(localTimeOfDay(start), QStringLiteral("h:mm AP"));
    review.meetingLink = QStringLiteral("https://meet.google.com/orv-elde-mo");
    review.projectName = QStringLiteral("Orvel");
    review.projectColorHex = QStringLiteral("#2F6FED");
    review.responseStatus = CalendarResponseStatus::accepted;

    OverlayMeeting oneOnOne;
    oneOnOne.meetingId = QStringLiteral("__demo_nolink__");
    oneOnOne.occurrenceStart = start;
    oneOnOne.end = review.end;
    oneOnOne.title = QStringLiteral("Weekly 1:1");
    oneOnOne.startLabel = review.startLabel;
    oneOnOne.responseStatus = CalendarResponseStatus::tentative;
    return {review, oneOnOne};
}

const Provider<std::shared_ptr<Theme>> systemAppearanceProvider{
    "systemAppearanceProvider", [](Ref&) { return std::make_shared<Theme>(nullptr); }};

const Provider<std::shared_ptr<JoinOverlayChannel>> joinOverlayChannelProvider{
    "joinOverlayChannelProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        const std::shared_ptr<Theme> appearance = ref.watch(systemAppearanceProvider);
        auto channel = std::make_shared<JoinOverlayChannel>(
            *ref.watch(binaryMessengerProvider),
            [container, appearance] {
                return joinOverlayDark(container->read(settingsProvider).valueOrNull(),
                                       appearance->systemDark());
            },
            [container] { return canRecord(container->read(meetingTranscriptionServiceProvider)); });
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

const Provider<std::shared_ptr<JoinOverlayManager>> joinOverlayManagerProvider{
    "joinOverlayManagerProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // Off until the settings arrive, so nothing shows before the user's choice is known.
        const Setting* settings = ref.read(settingsProvider).valueOrNull();
        const std::shared_ptr<JoinOverlayChannel> channel = ref.watch(joinOverlayChannelProvider);
        auto manager = std::make_shared<JoinOverlayManager>(
            ref.watch(joinOverlayActionsProvider), settings && settings->fullScreenJoinOverlayEnabled,
            settingChanges<bool>(container,
                                 [](const Setting& row) { return row.fullScreenJoinOverlayEnabled; }),
            settings ? leadOf(*settings) : std::chrono::minutes(0),
            settingChanges<std::chrono::minutes>(container, &leadOf), cardLists(container), channel,
            ref.watch(sleepMonitorProvider)->wakes());

        const std::weak_ptr<JoinOverlayManager> weak = manager;
        channel->setOnJoin([weak](const QString& key) {
            if (const auto m = weak.lock()) runDetached(m->join(key), QStringLiteral("Joining a meeting"));
        });
        channel->setOnSkip([weak](const QString& key) {
            if (const auto m = weak.lock()) runDetached(m->skip(key), QStringLiteral("Skipping a meeting"));
        });
        channel->setOnDismiss([weak] {
            if (const auto m = weak.lock()) m->dismiss();
        });
        channel->setOnRecordToggle([weak](const QString& key, bool on) {
            if (const auto m = weak.lock())
                runDetached(m->toggleRecording(key, on), QStringLiteral("Switching a meeting's recording"));
        });
        ref.onDispose([manager] { manager->dispose(); });
        return manager;
    }};

} // namespace orvel
