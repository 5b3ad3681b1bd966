#include "host/join_overlay/overlay_desktop.h"
#include "host/presence/presence_source.h"

#include <QGuiApplication>
#include <QObject>

namespace orvel::host {

namespace {
class SystemOverlayScreens final : public QObject, public OverlayScreenProvider {
public:
    SystemOverlayScreens() {
        const auto follow = [this](QScreen* screen) {
            connect(screen, &QScreen::geometryChanged, this, &SystemOverlayScreens::changed);
        };
        for (QScreen* screen : QGuiApplication::screens())
            follow(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, follow](QScreen* screen) {
            follow(screen);
            changed();
        });
        // Removed screens are still listed while this runs; the change is seen on the next turn.
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SystemOverlayScreens::changed,
                Qt::QueuedConnection);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &SystemOverlayScreens::changed);
    }

    QList<OverlayScreen> screens() const override {
        QList<OverlayScreen> screens;
        for (QScreen* screen : QGuiApplication::screens())
            screens.append({screen->geometry(), screen});
        return screens;
    }

    void setOnChanged(std::function<void()> onChanged) override { onChanged_ = std::move(onChanged); }

private:
    void changed() {
        if (onChanged_) onChanged_();
    }

    std::function<void()> onChanged_;
};

class PresenceScreenLock final : public OverlayScreenLock {
public:
    explicit PresenceScreenLock(std::unique_ptr<PresenceSource> presence) : presence_(std::move(presence)) {}
    ~PresenceScreenLock() override { presence_->setOnLockChanged({}); }

    bool isLocked() const override { return presence_->isLocked(); }
    void setOnChanged(std::function<void()> onChanged) override {
        presence_->setOnLockChanged(std::move(onChanged));
    }

private:
    std::unique_ptr<PresenceSource> presence_;
};

class NullScreenLock final : public OverlayScreenLock {
public:
    bool isLocked() const override { return false; }
    void setOnChanged(std::function<void()>) override {}
};
} // namespace

std::unique_ptr<OverlayScreenProvider> systemOverlayScreens() {
    return std::make_unique<SystemOverlayScreens>();
}

std::unique_ptr<OverlayScreenLock> presenceScreenLock(std::unique_ptr<PresenceSource> presence) {
    return std::make_unique<PresenceScreenLock>(std::move(presence));
}

std::unique_ptr<OverlayScreenLock> nullScreenLock() {
    return std::make_unique<NullScreenLock>();
}

} // namespace orvel::host
