#pragma once

#include <functional>
#include <utility>

namespace orvel {

// A handle on a listener. Cancelling it, or destroying it, stops delivery and releases the source's side.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(cancel_, {})) cancel();
    }
    bool isActive() const { return bool(cancel_); }

    // Lets the listener live on without this handle; it ends when its source closes.
    void detach() { cancel_ = {}; }

private:
    std::function<void()> cancel_;
};

} // namespace orvel
