#pragma once

#include "app/core/async/subscription.h"
#include "engine/completion.h"

#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace orvel {

// The receiving end of one listener: a source pushes values, errors and the end into it.
// After the listener cancels, or after close, everything pushed is ignored.
template <typename T> class StreamSink {
public:
    std::function<void(const T&)> onData;
    // Set by a listener that keeps values: it then takes a shared value without copying it.
    std::function<void(const std::shared_ptr<const T>&)> onShared;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;

    bool isActive() const { return active_; }
    void add(const T& value) {
        if (!active_) return;
        if (onShared)
            onShared(std::make_shared<const T>(value));
        else if (onData)
            onData(value);
    }
    // A value the source holds shared (a live query's result), so listeners that keep it need no copy.
    void addShared(const std::shared_ptr<const T>& value) {
        if (!active_) return;
        if (onShared)
            onShared(value);
        else if (onData)
            onData(*value);
    }
    void addError(std::exception_ptr error) {
        if (active_ && onError) onError(std::move(error));
    }
    void close() {
        if (!active_) return;
        active_ = false;
        if (auto done = std::move(onDone)) done();
    }
    void deactivate() { active_ = false; }

private:
    bool active_ = true;
};

// Raised by Stream::first when the stream ends before its first value.
class StreamClosedError : public std::runtime_error {
public:
    StreamClosedError() : std::runtime_error("The stream ended without a value") {}
};

// A stream of values over time, listened to on the UI thread. A Stream is a cheap handle on its source:
// each listen subscribes anew, and the source decides what listeners share (a live query and a
// broadcast controller both share one feed among the current listeners of one stream).
template <typename T> class Stream {
public:
    using Sink = StreamSink<T>;
    // Called once per listener; returns what releases the source's side for that listener.
    using SubscribeFn = std::function<std::function<void()>(std::shared_ptr<Sink>)>;
    // The source's own way to the next value for one caller that wants only that (a live query runs
    // once, without registering as a listener); without it first() listens until the first value.
    using FirstFn = std::function<QCoro::Task<T>()>;

    Stream() = default;
    explicit Stream(SubscribeFn subscribe, FirstFn first = {})
        : subscribe_(std::make_shared<const SubscribeFn>(std::move(subscribe))),
          first_(first ? std::make_shared<const FirstFn>(std::move(first)) : nullptr) {}

    bool isValid() const { return bool(subscribe_); }

    Subscription listen(std::function<void(const T&)> onData,
                        std::function<void(std::exception_ptr)> onError = {},
                        std::function<void()> onDone = {}) const {
        auto sink = std::make_shared<Sink>();
        sink->onData = std::move(onData);
        return subscribe(std::move(sink), std::move(onError), std::move(onDone));
    }

    // As listen, for a listener that keeps each value: a source that holds its values shared hands them
    // over without a copy.
    Subscription listenShared(std::function<void(const std::shared_ptr<const T>&)> onData,
                              std::function<void(std::exception_ptr)> onError = {},
                              std::function<void()> onDone = {}) const {
        auto sink = std::make_shared<Sink>();
        sink->onShared = std::move(onData);
        return subscribe(std::move(sink), std::move(onError), std::move(onDone));
    }

    // A stream whose values are f(value).
    template <typename F> auto map(F f) const -> Stream<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        auto self = *this;
        typename Stream<U>::FirstFn first;
        if (first_) first = [self, f] { return mapFirst(self, f); };
        return Stream<U>(
            [self, f](std::shared_ptr<StreamSink<U>> sink) -> std::function<void()> {
                auto inner = std::make_shared<Subscription>(self.listen(
                    [sink, f](const T& v) {
                        try {
                            sink->addShared(std::make_shared<const U>(f(v)));
                        } catch (...) {
                            sink->addError(std::current_exception());
                        }
                    },
                    [sink](std::exception_ptr e) { sink->addError(std::move(e)); },
                    [sink] { sink->close(); }));
                return [inner] { inner->cancel(); };
            },
            std::move(first));
    }

    // The first value; an error before it is rethrown, and an end before it raises StreamClosedError.
    QCoro::Task<T> first() const {
        if (first_) return (*first_)();
        return firstByListening(*this);
    }

private:
    template <typename> friend class Stream;

    Subscription subscribe(std::shared_ptr<Sink> sink, std::function<void(std::exception_ptr)> onError,
                           std::function<void()> onDone) const {
        sink->onError = std::move(onError);
        sink->onDone = std::move(onDone);
        if (!subscribe_) {
            sink->close();
            return {};
        }
        std::function<void()> release = (*subscribe_)(sink);
        return Subscription([sink, release = std::move(release)] {
            sink->deactivate();
            if (release) release();
        });
    }

    static QCoro::Task<T> firstByListening(Stream self) {
        engine::Completion<T> done;
        auto subscription = std::make_shared<Subscription>();
        *subscription =
            self.listen([done](const T& v) mutable { done.resolve(v); },
                        [done](std::exception_ptr e) mutable { done.reject(std::move(e)); },
                        [done]() mutable { done.reject(std::make_exception_ptr(StreamClosedError())); });
        T value = co_await done;
        subscription->cancel();
        co_return value;
    }

    // Parameters by value: a coroutine must not lean on a lambda's captures, which die before it ends.
    template <typename F> static QCoro::Task<std::invoke_result_t<F, const T&>> mapFirst(Stream self, F f) {
        co_return f(co_await self.first());
    }

    std::shared_ptr<const SubscribeFn> subscribe_;
    std::shared_ptr<const FirstFn> first_;
};

// A broadcast stream: values added reach every current listener at once; a late listener gets only
// later values; close ends every listener, and listening after close ends at once.
// Destroying the controller closes it.
template <typename T> class StreamController {
    struct State {
        std::vector<std::shared_ptr<StreamSink<T>>> sinks;
        bool closed = false;
        std::function<void()> onListen;
        std::function<void()> onCancel;
    };

public:
    StreamController() : state_(std::make_shared<State>()) {}
    ~StreamController() { close(); }
    StreamController(const StreamController&) = delete;
    StreamController& operator=(const StreamController&) = delete;

    // Called when the first listener arrives and when the last one leaves.
    void setOnListen(std::function<void()> f) { state_->onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { state_->onCancel = std::move(f); }

    Stream<T> stream() const {
        std::weak_ptr<State> weak = state_;
        return Stream<T>([weak](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
            auto state = weak.lock();
            if (!state || state->closed) {
                sink->close();
                return {};
            }
            state->sinks.push_back(sink);
            if (state->sinks.size() == 1 && state->onListen) state->onListen();
            return [weak, sink] {
                auto state = weak.lock();
                if (!state) return;
                auto& sinks = state->sinks;
                const auto before = sinks.size();
                std::erase(sinks, sink);
                if (before != sinks.size() && sinks.empty() && !state->closed && state->onCancel)
                    state->onCancel();
            };
        });
    }

    bool hasListener() const { return !state_->sinks.empty(); }
    bool isClosed() const { return state_->closed; }

    void add(const T& value) {
        if (state_->closed) return;
        std::shared_ptr<const T> shared; // one copy for all the listeners that keep values
        for (const auto& sink : snapshot()) {
            if (!sink->onShared) {
                sink->add(value);
                continue;
            }
            if (!shared) shared = std::make_shared<const T>(value);
            sink->addShared(shared);
        }
    }
    void addError(std::exception_ptr error) {
        if (state_->closed) return;
        for (const auto& sink : snapshot())
            sink->addError(error);
    }
    void close() {
        if (!state_ || state_->closed) return;
        state_->closed = true;
        auto sinks = std::exchange(state_->sinks, {});
        for (const auto& sink : sinks)
            sink->close();
    }

private:
    // Listeners may cancel or subscribe while a value is delivered.
    std::vector<std::shared_ptr<StreamSink<T>>> snapshot() const { return state_->sinks; }

    std::shared_ptr<State> state_;
};

// A value-less event, for streams that only say "it happened".
struct Event {
    bool operator==(const Event&) const = default;
};

} // namespace orvel
