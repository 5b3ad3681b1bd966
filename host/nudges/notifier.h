#pragma once

#include "engine/protocol/nudges.h"

#include <QString>
#include <functional>
#include <memory>

namespace orvel::host {

// The desktop's notifications: the permission to post, posting and withdrawing, and taps.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual bool isPermitted() = 0;
    virtual bool requestPermission() = 0;
    // True when the notification was posted.
    virtual bool post(const protocol::nudges::Notification& notification) = 0;
    virtual void withdraw(const QString& id) = 0;
    // Called on the main thread with the payload of a tapped notification.
    virtual void setOnTap(std::function<void(const QString& payload)> onTap) = 0;
};

// May not post, posts nothing and sees no taps.
std::unique_ptr<Notifier> nullNotifier();

} // namespace orvel::host
