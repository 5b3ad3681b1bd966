#pragma once

// The join overlay's host end over a desktop the test plays (screens, lock, window manager) and a clock
// it moves, with the library's end of the channel recording what the host sends.

#include "engine/method_channel.h"
#include "engine/protocol/join_overlay.h"
#include "host/join_overlay/join_overlay_service.h"
#include "tests/host/fakes/manual_host_clock.h"
#include "tests/support/test_support.h"

#include <QStringList>

namespace orvel::test {

class FakeOverlayScreens final : public host::OverlayScreenProvider {
public:
    QList<host::OverlayScreen> screens() const override {
        ++reads;
        return list;
    }
    void setOnChanged(std::function<void()> onChanged) override { onChanged_ = std::move(onChanged); }
    void set(QList<QRect> geometries) {
        list.clear();
        for (const QRect& geometry : geometries)
            list.append({geometry, nullptr});
        if (onChanged_) onChanged_();
    }

    QList<host::OverlayScreen> list;
    // How often the screens were read: once per sync of the windows.
    mutable int reads = 0;

private:
    std::function<void()> onChanged_;
};

class FakeOverlayLock final : public host::OverlayScreenLock {
public:
    bool isLocked() const override { return locked; }
    void setOnChanged(std::function<void()> onChanged) override { onChanged_ = std::move(onChanged); }
    void set(bool value) {
        locked = value;
        if (onChanged_) onChanged_();
    }

    bool locked = false;

private:
    std::function<void()> onChanged_;
};

// What the overlay asked of the window manager, in order: "prepare", "shown", "remember", "restore".
class LoggedWindowing final : public host::OverlayWindowing {
public:
    explicit LoggedWindowing(QStringList& log) : log_(log) {}
    void prepare(QWindow&) override { log_ << QStringLiteral("prepare"); }
    void shown(QWindow&) override { log_ << QStringLiteral("shown"); }
    void rememberActive() override { log_ << QStringLiteral("remember"); }
    void restoreActive() override { log_ << QStringLiteral("restore"); }

private:
    QStringList& log_;
};

class OverlayFixture {
public:
    struct Sent {
        QString method;
        engine::ChannelValue arguments;
        QStringList recordingKeys; // the model's, as the call arrived
    };

    explicit OverlayFixture(QList<QRect> screenGeometries = {QRect(0, 0, 1280, 800)})
        : library_(pair_.second(), protocol::join_overlay::channelName()) {
        auto screens = std::make_unique<FakeOverlayScreens>();
        auto lock = std::make_unique<FakeOverlayLock>();
        this->screens = screens.get();
        this->lock = lock.get();
        screens->set(std::move(screenGeometries));
        library_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            sent.push_back(
                {call.method, call.arguments, service ? service->model().recordingKeys() : QStringList()});
            result.success();
        });
        const host::ServiceContext context{pair_.first(), nullptr, clock, {}};
        service = std::make_unique<host::JoinOverlayService>(
            context, host::OverlayDesktop{std::move(screens), std::move(lock),
                                          std::make_unique<LoggedWindowing>(windowing)});
    }
    ~OverlayFixture() {
        service.reset();
        drainEvents();
    }

    engine::MethodReply call(QStringView method, engine::ChannelValue arguments = {}) const {
        return await(library_.call(method.toString(), std::move(arguments)));
    }
    host::JoinOverlayModel& model() { return service->model(); }
    std::vector<host::JoinOverlayWindow*> windows() { return service->windows().windows(); }
    bool raised() { return service->windows().isRaised(); }
    // The keys of the cards shown, in order.
    QStringList keys() {
        QStringList keys;
        for (const host::JoinOverlayCard& card : model().cards())
            keys << card.key;
        return keys;
    }
    // Waits for the host's calls to reach the library; the methods sent so far.
    QStringList methods(std::size_t atLeast = 0) {
        waitUntil([&] { return sent.size() >= atLeast; }, 2000);
        drainEvents();
        QStringList methods;
        for (const Sent& one : sent)
            methods << one.method;
        return methods;
    }

    ManualHostClock clock;
    FakeOverlayScreens* screens = nullptr;
    FakeOverlayLock* lock = nullptr;
    QStringList windowing;
    std::vector<Sent> sent;
    std::unique_ptr<host::JoinOverlayService> service;

private:
    engine::MessengerPair pair_;
    engine::MethodChannel library_;
};

// A card map as the library writes it: every key present, missing values null.
inline engine::ChannelValue cardMap(const QString& key, const QString& title,
                                    std::optional<QString> link = QStringLiteral("https://meet.google.com/a"),
                                    std::optional<QString> provider = QStringLiteral("Google Meet")) {
    protocol::join_overlay::Card card;
    card.key = key;
    card.meetingId = key.section(u'@', 0, 0);
    card.title = title;
    card.startLabel = QStringLiteral("9:00 AM");
    card.meetingLink = std::move(link);
    card.providerLabel = std::move(provider);
    return protocol::join_overlay::encodeCard(card);
}

inline engine::ChannelValue cardsOf(engine::ChannelList cards, bool dark = true, bool recordable = false) {
    return engine::mapOf({{QStringLiteral("dark"), dark},
                          {QStringLiteral("recordable"), recordable},
                          {QStringLiteral("cards"), engine::ChannelValue(std::move(cards))}});
}

} // namespace orvel::test
