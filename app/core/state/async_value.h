#pragma once

#include "app/core/async/exception_message.h"
#include "app/core/state/state_error.h"

#include <QString>
#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace orvel {

// The state of an asynchronous provider: loading, data or error. It keeps the last value while it reloads
// and after an error, so a screen can go on showing it:
//
//   loading()          isLoading
//   data(v)            hasValue
//   reloading          isLoading && hasValue          (the provider rebuilt; v is the previous value)
//   error after data   hasError && hasValue           (v is the last good value)
//
// The value is held shared and never changed, so copying the state (a rebuild, an error keeping the last
// value, every listener's argument) does not copy a list of thousands of rows.
template <typename T> class AsyncValue {
public:
    using ValueType = T;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.loading_ = false;
        v.value_ = std::make_shared<const T>(std::move(value));
        return v;
    }
    // A value its source already shares (a live query's latest result), taken without a copy.
    static AsyncValue sharedData(std::shared_ptr<const T> value) {
        AsyncValue v;
        v.loading_ = false;
        v.value_ = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v.loading_ = false;
        v.error_ = std::move(error);
        return v;
    }

    // This state carrying over the value (and, while loading, the error) of `previous`.
    AsyncValue withPrevious(const AsyncValue& previous) const {
        AsyncValue v = *this;
        if (!v.value_ && previous.value_) v.value_ = previous.value_;
        if (v.loading_ && !v.error_) v.error_ = previous.error_;
        return v;
    }
    // Loading again, keeping what this one holds.
    AsyncValue reloading() const { return loading().withPrevious(*this); }

    bool isLoading() const { return loading_; }
    bool hasValue() const { return bool(value_); }
    bool hasError() const { return bool(error_); }
    // Settled: data or error, not loading.
    bool isSettled() const { return !loading_; }

    // The value; rethrows the error when there is none, or raises StateError while it is still loading.
    const T& value() const {
        if (value_) return *value_;
        if (error_) std::rethrow_exception(error_);
        throw StateError("The value is still loading");
    }
    const T* valueOrNull() const { return value_.get(); }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

    const std::exception_ptr& error() const { return error_; }
    QString errorMessage() const { return error_ ? exceptionMessage(error_) : QString(); }

    bool operator==(const AsyncValue& other) const requires std::equality_comparable<T> {
        return loading_ == other.loading_ && error_ == other.error_ &&
               (value_ == other.value_ || (value_ && other.value_ && *value_ == *other.value_));
    }

private:
    AsyncValue() = default;

    std::shared_ptr<const T> value_;
    std::exception_ptr error_;
    bool loading_ = true;
};

} // namespace orvel
