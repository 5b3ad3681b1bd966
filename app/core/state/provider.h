#pragma once

// The reactive state layer: providers held in one ProviderContainer.
//
// A provider is a global const object naming a value and how to build it. The container builds it on
// first use, caches it, tracks what it watched, rebuilds it when one of those changes or it is
// invalidated, and disposes it (running its onDispose hooks) when it is no longer needed.
//
//   inline const Provider<QString> greetingProvider{"greetingProvider", [](Ref& ref) {
//       return QStringLiteral("Hello, %1").arg(ref.watch(userNameProvider));
//   }};
//
// Kinds (each also as a family, keyed by any value with == and a hash, see key_hash.h):
//   Provider<T>                   build: T(Ref&)                      value: T
//   FutureProvider<T>             build: QCoro::Task<T>(Ref&)         value: AsyncValue<T>
//   StreamProvider<T>             build: Stream<T>(Ref&)              value: AsyncValue<T>
//   NotifierProvider<N>           N : Notifier<S>, S build()          value: S; container.notifier(p) is N&
//   AsyncNotifierProvider<N>      N : AsyncNotifier<S>, Task<S> build value: AsyncValue<S>
//   ProviderFamily<T, Key> (and FutureProviderFamily, ...): build gets (Ref&, const Key&); family(key) is
//   a provider.
//
// Lifetime: keepAlive (the default) lives as long as the container; autoDispose is disposed once nothing
// watches or listens to it any more, one event-loop turn later, so letting go and taking it up again in
// the same turn (a view rebuilding) keeps the same state.
//
// Everything runs on the UI thread. Rebuilds after an invalidation happen on the next event-loop turn
// (or at once when something reads the provider, or on flush()).
//
// Values are returned as const T&: valid until the provider rebuilds or is disposed (an autoDispose one
// read without a listener: until the turn ends). Copy what you keep. Services are best held as
// std::shared_ptr<Service> (or unique_ptr) and stopped in ref.onDispose.
//
// A provider that must rebuild at an instant arms it with ref.invalidateSelfAt(when) (clock and timers:
// clock.h, timer.h; tests move a TestClock). Views reach the container through their QML engine
// (view_model.h).

#include "app/core/async/stream.h"
#include "app/core/async/subscription.h"
#include "app/core/state/async_value.h"
#include "app/core/state/key_hash.h"
#include "app/core/state/state_error.h"
#include "engine/completion.h"

#include <QDateTime>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class QObject;

namespace orvel {

class ProviderContainer;
class Ref;
class ElementBase;
template <typename T> class ProviderOf;
template <typename T, typename R> struct Selection;
template <typename Kind> class BasicProvider;
template <typename Kind, typename Key> class FamilyMember;

enum class Lifetime { keepAlive, autoDispose };

struct ListenOptions {
    // Calls the listener at once with the current value (previous = nullptr).
    bool fireImmediately = false;
    // Called when a synchronous provider's build throws; without it the error is logged.
    std::function<void(std::exception_ptr)> onError;
};

namespace detail {
struct KeyBox {
    virtual ~KeyBox() = default;
    virtual bool equals(const void* key) const = 0;
};
template <typename Key> struct TypedKeyBox final : KeyBox {
    explicit TypedKeyBox(Key k) : key(std::move(k)) {}
    bool equals(const void* other) const override { return key == *static_cast<const Key*>(other); }
    Key key;
};
void reportListenerError(const char* name, const std::exception_ptr& error);
} // namespace detail

// What every provider is to the container: a diagnostic name, a lifetime, an identity and a recipe.
class ProviderBase {
public:
    ProviderBase(const char* name, Lifetime lifetime) : name_(name), lifetime_(lifetime) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const char* name() const { return name_; }
    Lifetime lifetime() const { return lifetime_; }

    // Identity in a container: the provider object itself, or a family and a key.
    virtual const void* origin() const { return this; }
    virtual std::size_t keyHash() const { return 0; }
    virtual const void* key() const { return nullptr; }
    virtual std::shared_ptr<const detail::KeyBox> boxKey() const { return {}; }
    virtual std::shared_ptr<ElementBase> createElement() const = 0;

private:
    const char* name_;
    Lifetime lifetime_;
};

// A family of providers, one per key.
class FamilyBase {
public:
    FamilyBase(const char* name, Lifetime lifetime) : name_(name), lifetime_(lifetime) {}
    FamilyBase(const FamilyBase&) = delete;
    FamilyBase& operator=(const FamilyBase&) = delete;
    const char* name() const { return name_; }
    Lifetime lifetime() const { return lifetime_; }

private:
    const char* name_;
    Lifetime lifetime_;
};

// Something that stands in for a provider (or a whole family) in one container: made with
// provider.overrideWithValue(v), provider.overrideWith(build), family.overrideWith(build) or
// family(key).overrideWith...
class Override {
public:
    using Factory = std::function<std::shared_ptr<ElementBase>(const ProviderBase&)>;
    Override(const void* origin, std::size_t hash, std::shared_ptr<const detail::KeyBox> key, Factory create)
        : origin_(origin), hash_(hash), key_(std::move(key)), create_(std::move(create)) {}

private:
    friend class ProviderContainer;
    const void* origin_;
    std::size_t hash_;
    std::shared_ptr<const detail::KeyBox> key_; // null: the provider, or every member of the family
    Factory create_;
};

// The state of one provider in one container. Internal: typed subclasses below hold the value.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    explicit ElementBase(const ProviderBase& provider);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const char* name() const { return name_; }
    bool isDisposed() const { return disposed_; }

    struct Listener {
        virtual ~Listener() = default;
        virtual void changed(const void* previous, const void* next) = 0;
        virtual void failed(const std::exception_ptr& error) = 0;
        // The provider was disposed (only while listened to: when the container is disposed).
        virtual void closed() {}
        bool active = true;
    };
    // Decides whether a change of the watched value invalidates the watcher; previous or next is null
    // around a failed build.
    using ChangeFilter = std::function<bool(const void* previous, const void* next)>;

protected:
    virtual void performBuild(Ref& ref) = 0;
    virtual void buildFailed(std::exception_ptr error) = 0;
    // Frees what lives across rebuilds (a notifier object) at final disposal.
    virtual void releaseState() {}

    // Ends the part of the build in which reading this provider is a dependency cycle.
    void endBuilding() { building_ = false; }
    void notifyChanged(const void* previous, const void* next);
    void notifyFailed(const std::exception_ptr& error);
    const std::shared_ptr<Ref>& currentRef() const { return ref_; }

private:
    friend class ProviderContainer;
    friend class Ref;
    friend class NotifierBase;
    struct Edge {
        ElementBase* source;
        ElementBase* dependent;
        ChangeFilter changed;
        bool live = true;
    };

    ProviderContainer* container_ = nullptr;
    const char* name_;
    Lifetime lifetime_;
    const void* origin_;
    std::size_t hash_;
    std::shared_ptr<const detail::KeyBox> key_;
    std::uint64_t order_ = 0;
    bool dirty_ = true;
    bool mayHaveChanged_ = false;
    bool building_ = false;
    bool invalidatedWhileBuilding_ = false;
    bool disposed_ = false;
    std::shared_ptr<Ref> ref_;
    std::vector<std::function<void()>> disposeHooks_;
    std::vector<std::shared_ptr<Edge>> dependents_;
    std::vector<std::shared_ptr<Edge>> dependencies_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};

// Holds a provider's current value, or the error its build threw.
template <typename T> class ValueElement : public ElementBase {
public:
    using ElementBase::ElementBase;

    // The value; rethrows the build's error.
    const T& value() const {
        if (error_) std::rethrow_exception(error_);
        if (!value_) throw StateError(std::string(name()) + " has no value yet");
        return *value_;
    }
    const std::exception_ptr& error() const { return error_; }
    const T* valueOrNull() const { return value_.get(); }

    // Stores a new value and tells watchers and listeners, unless it equals the current one.
    void setValue(T next) {
        if constexpr (std::equality_comparable<T>) {
            if (value_ && !error_ && *value_ == next) return;
        }
        // Both stay alive through the notification, whatever the listeners do meanwhile.
        const auto previous = std::exchange(value_, std::make_shared<const T>(std::move(next)));
        const auto current = value_;
        error_ = nullptr;
        notifyChanged(previous.get(), current.get());
    }

protected:
    void buildFailed(std::exception_ptr error) override {
        value_.reset();
        error_ = error;
        notifyFailed(error);
    }

private:
    std::shared_ptr<const T> value_;
    std::exception_ptr error_;
};

// Everything a provider's build (or a notifier) uses to reach the container. Inside a build, watch
// makes a dependency; read does not. A Ref belongs to one build: once the provider rebuilds or is
// disposed, watch, listen and onDispose on it raise StateError (read and invalidate keep working while
// the provider lives), so an async build that resumes late cannot leak into the next one.
class Ref : public std::enable_shared_from_this<Ref> {
public:
    Ref(ElementBase* element, ProviderContainer* container) : element_(element), container_(container) {}

    // The value of `provider`; this provider rebuilds when it changes.
    template <typename T> const T& watch(const ProviderOf<T>& provider);
    // The projection of `provider`'s value; this provider rebuilds only when the projection changes.
    template <typename T, typename R> R watch(const Selection<T, R>& selection);
    // The value of `provider`, once, without a dependency.
    template <typename T> const T& read(const ProviderOf<T>& provider);
    // Calls onChange(next) or onChange(const T* previous, const T& next) on every change, until this
    // build ends.
    template <typename T, typename F>
    void listen(const ProviderOf<T>& provider, F&& onChange, ListenOptions options = {});
    // The first settled value of an async provider (rethrows its error); this provider rebuilds when
    // that one reloads or its settled value changes.
    template <typename T> QCoro::Task<T> future(const ProviderOf<AsyncValue<T>>& provider);
    // The notifier object of a (async) notifier provider or family member, without a dependency.
    template <typename P> auto& notifier(const P& provider);

    // Runs when this build's state is disposed: before the next rebuild, or at disposal.
    void onDispose(std::function<void()> hook);
    // Rebuilds this provider (on the next turn, or at its next read).
    void invalidateSelf();
    // Rebuilds this provider once the clock reads `when` (the timer ends with this build).
    void invalidateSelfAt(const QDateTime& when);
    void invalidateSelfAfter(std::chrono::milliseconds delay);
    void invalidate(const ProviderBase& provider);
    void invalidate(const FamilyBase& family);

    // Still the running build of a live provider.
    bool isCurrent() const { return current_ && element_; }
    ProviderContainer& container() const;

private:
    friend class ProviderContainer;
    template <typename T> friend class AsyncElement;
    ElementBase& currentElement() const;
    ElementBase* activeElement() const { return isCurrent() ? element_ : nullptr; }

    ElementBase* element_;
    ProviderContainer* container_;
    bool current_ = true;
};

// A provider whose value is a T. Every provider kind derives from it; watch, read and listen take it.
template <typename T> class ProviderOf : public ProviderBase {
public:
    using Value = T;
    using ProviderBase::ProviderBase;

    // A projection to watch or listen to; changes that leave it equal are ignored.
    //   ref.watch(timerProvider.select([](const TimerState& s) { return s.taskId; }))
    template <typename F> auto select(F project) const {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Selection<T, R>{*this, std::function<R(const T&)>(std::move(project))};
    }
};

template <typename T, typename R> struct Selection {
    const ProviderOf<T>& provider;
    std::function<R(const T&)> project;
};

// ---- Provider kinds ---------------------------------------------------------------------------------

template <typename T> class PlainElement final : public ValueElement<T> {
public:
    PlainElement(const ProviderBase& provider, std::function<T(Ref&)> recipe)
        : ValueElement<T>(provider), recipe_(std::move(recipe)) {}

protected:
    void performBuild(Ref& ref) override {
        T value = recipe_(ref);
        this->endBuilding();
        this->setValue(std::move(value));
    }

private:
    std::function<T(Ref&)> recipe_;
};

// Holds an AsyncValue<T> fed by a task or a stream; a rebuild turns it to loading, keeping the value.
template <typename T> class AsyncElement : public ValueElement<AsyncValue<T>> {
public:
    using ValueElement<AsyncValue<T>>::ValueElement;

    AsyncValue<T> current() const {
        const auto* v = this->valueOrNull();
        return v ? *v : AsyncValue<T>::loading();
    }
    // A value or error from a notifier method or a finished build; an error keeps the last value.
    void settle(AsyncValue<T> next) {
        this->setValue(next.hasError() && !next.isLoading() ? next.withPrevious(current()) : std::move(next));
    }

protected:
    // `keepAlive` lives until the task ends (the notifier object whose build it runs).
    void startTask(QCoro::Task<T> task, std::shared_ptr<const void> keepAlive = {}) {
        const auto before = this->valueOrNull();
        drive(std::move(task), this->currentRef(), std::move(keepAlive));
        // A task that finished at once has settled already: no loading flash.
        if (this->valueOrNull() == before) this->setValue(current().reloading());
    }

    void startStream(const Stream<T>& stream) {
        const auto before = this->valueOrNull();
        const std::shared_ptr<Ref> ref = this->currentRef();
        auto subscription = std::make_shared<Subscription>(stream.listenShared(
            [ref](const std::shared_ptr<const T>& value) {
                if (auto* self = static_cast<AsyncElement*>(ref->activeElement()))
                    self->setValue(AsyncValue<T>::sharedData(value));
            },
            [ref](std::exception_ptr error) {
                if (auto* self = static_cast<AsyncElement*>(ref->activeElement()))
                    self->settle(AsyncValue<T>::error(std::move(error)));
            }));
        ref->onDispose([subscription] { subscription->cancel(); });
        if (this->valueOrNull() == before) this->setValue(current().reloading());
    }

    void buildFailed(std::exception_ptr error) override { settle(AsyncValue<T>::error(std::move(error))); }

private:
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Ref> ref,
                                   std::shared_ptr<const void>) {
        std::optional<AsyncValue<T>> result;
        try {
            result = AsyncValue<T>::data(co_await std::move(task));
        } catch (...) {
            result = AsyncValue<T>::error(std::current_exception());
        }
        // A build that was superseded or disposed meanwhile has nothing more to say.
        if (auto* self = static_cast<AsyncElement*>(ref->activeElement())) self->settle(std::move(*result));
    }
};

template <typename T> class FutureElement final : public AsyncElement<T> {
public:
    FutureElement(const ProviderBase& provider, std::function<QCoro::Task<T>(Ref&)> recipe)
        : AsyncElement<T>(provider), recipe_(std::move(recipe)) {}

protected:
    void performBuild(Ref& ref) override {
        QCoro::Task<T> task = recipe_(ref);
        this->endBuilding();
        this->startTask(std::move(task));
    }

private:
    std::function<QCoro::Task<T>(Ref&)> recipe_;
};

template <typename T> class StreamElement final : public AsyncElement<T> {
public:
    StreamElement(const ProviderBase& provider, std::function<Stream<T>(Ref&)> recipe)
        : AsyncElement<T>(provider), recipe_(std::move(recipe)) {}

protected:
    void performBuild(Ref& ref) override {
        Stream<T> stream = recipe_(ref);
        this->endBuilding();
        this->startStream(stream);
    }

private:
    std::function<Stream<T>(Ref&)> recipe_;
};

// Base of notifier classes: reach the container through ref() and watch whether the provider lives.
class NotifierBase {
public:
    NotifierBase() = default;
    virtual ~NotifierBase() = default;
    NotifierBase(const NotifierBase&) = delete;
    NotifierBase& operator=(const NotifierBase&) = delete;

protected:
    // The Ref of the current build (watch in build(); read and invalidate in methods).
    Ref& ref() const;
    // Expires when the provider is disposed and this object with it. A coroutine method keeps a copy and
    // checks it after every co_await before touching `this`:
    //   auto alive = lifetime(); co_await save(); if (alive.expired()) co_return;
    std::weak_ptr<const void> lifetime() const { return alive_; }

    ElementBase* element_ = nullptr;

private:
    template <typename N> friend class NotifierElement;
    template <typename N> friend class AsyncNotifierElement;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// A provider whose state a class holds and changes through its own methods:
//
//   class SidebarCollapsed : public Notifier<std::optional<bool>> {
//   public:
//       std::optional<bool> build() override { return std::nullopt; }
//       void set(bool collapsed) { setState(collapsed); }
//   };
//   inline const NotifierProvider<SidebarCollapsed> sidebarCollapsedProvider{"sidebarCollapsedProvider",
//                                                                            Lifetime::autoDispose};
//
// The object is created at the first build and kept across rebuilds; build() runs on every rebuild.
template <typename S> class Notifier : public NotifierBase {
public:
    using State = S;
    virtual S build() = 0;

    // The current state (rethrows build()'s error).
    const S& state() const { return element().value(); }
    // Replaces the state; watchers and listeners hear of it when it differs.
    void setState(S next) {
        if (element_ && !element_->isDisposed()) element().setValue(std::move(next));
    }

private:
    ValueElement<S>& element() const {
        if (!element_) throw StateError("A notifier's state is used outside the life of its provider");
        return static_cast<ValueElement<S>&>(*element_);
    }
};

// An asynchronously built notifier: build() is a coroutine; the state is an AsyncValue<S>. A build that
// outlives its provider keeps the object alive but detached: state() reads loading, setState does nothing
// and ref() raises StateError, so resuming late is safe.
template <typename S> class AsyncNotifier : public NotifierBase {
public:
    using State = S;
    virtual QCoro::Task<S> build() = 0;

    AsyncValue<S> state() const { return element() ? element()->current() : AsyncValue<S>::loading(); }
    void setState(AsyncValue<S> next) {
        if (auto* e = element()) e->settle(std::move(next));
    }
    void setData(S value) { setState(AsyncValue<S>::data(std::move(value))); }

private:
    AsyncElement<S>* element() const {
        return element_ && !element_->isDisposed() ? static_cast<AsyncElement<S>*>(element_) : nullptr;
    }
};

template <typename N> class NotifierElement final : public ValueElement<typename N::State> {
public:
    NotifierElement(const ProviderBase& provider, std::function<std::unique_ptr<N>(Ref&)> create)
        : ValueElement<typename N::State>(provider), create_(std::move(create)) {}

    N& notifier() {
        if (!notifier_) this->value(); // rethrows why it could not be created
        return *notifier_;
    }

protected:
    void performBuild(Ref& ref) override {
        if (!notifier_) {
            notifier_ = create_(ref);
            static_cast<NotifierBase&>(*notifier_).element_ = this;
        }
        auto state = notifier_->build();
        this->endBuilding();
        this->setValue(std::move(state));
    }
    void releaseState() override {
        if (notifier_) static_cast<NotifierBase&>(*notifier_).element_ = nullptr;
        notifier_.reset();
    }

private:
    std::function<std::unique_ptr<N>(Ref&)> create_;
    std::unique_ptr<N> notifier_;
};

template <typename N> class AsyncNotifierElement final : public AsyncElement<typename N::State> {
public:
    AsyncNotifierElement(const ProviderBase& provider, std::function<std::unique_ptr<N>(Ref&)> create)
        : AsyncElement<typename N::State>(provider), create_(std::move(create)) {}

    N& notifier() {
        if (!notifier_) this->current().value();
        return *notifier_;
    }

protected:
    void performBuild(Ref& ref) override {
        if (!notifier_) {
            notifier_ = create_(ref);
            static_cast<NotifierBase&>(*notifier_).element_ = this;
        }
        auto task = notifier_->build();
        this->endBuilding();
        this->startTask(std::move(task), notifier_);
    }
    void releaseState() override {
        // A build still running keeps the object; it finds itself detached (ref() raises StateError).
        if (notifier_) static_cast<NotifierBase&>(*notifier_).element_ = nullptr;
        notifier_.reset();
    }

private:
    std::function<std::unique_ptr<N>(Ref&)> create_;
    std::shared_ptr<N> notifier_;
};

namespace detail {
template <typename T> QCoro::Task<T> readyTask(T value) {
    co_return value;
}
} // namespace detail

// Kind traits: what a build returns, what the container holds, how a fixed value stands in.
template <typename T> struct ValueKind {
    using Value = T;
    using Result = T;
    using Fixed = T;
    static std::shared_ptr<ElementBase> make(const ProviderBase& p, std::function<Result(Ref&)> recipe) {
        return std::make_shared<PlainElement<T>>(p, std::move(recipe));
    }
    static std::function<Result(Ref&)> fixed(T value) {
        return [value = std::move(value)](Ref&) { return value; };
    }
};

template <typename T> struct FutureKind {
    using Value = AsyncValue<T>;
    using Result = QCoro::Task<T>;
    using Fixed = T;
    static std::shared_ptr<ElementBase> make(const ProviderBase& p, std::function<Result(Ref&)> recipe) {
        return std::make_shared<FutureElement<T>>(p, std::move(recipe));
    }
    static std::function<Result(Ref&)> fixed(T value) {
        return [value = std::move(value)](Ref&) { return detail::readyTask<T>(value); };
    }
};

template <typename T> struct StreamKind {
    using Value = AsyncValue<T>;
    using Result = Stream<T>;
    using Fixed = T;
    static std::shared_ptr<ElementBase> make(const ProviderBase& p, std::function<Result(Ref&)> recipe) {
        return std::make_shared<StreamElement<T>>(p, std::move(recipe));
    }
    static std::function<Result(Ref&)> fixed(T value) {
        return [value = std::move(value)](Ref&) {
            return Stream<T>([value](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
                sink->add(value);
                return {};
            });
        };
    }
};

template <typename N> struct NotifierKind {
    using Value = typename N::State;
    using Result = std::unique_ptr<N>;
    static std::shared_ptr<ElementBase> make(const ProviderBase& p, std::function<Result(Ref&)> recipe) {
        return std::make_shared<NotifierElement<N>>(p, std::move(recipe));
    }
};

template <typename N> struct AsyncNotifierKind {
    using Value = AsyncValue<typename N::State>;
    using Result = std::unique_ptr<N>;
    static std::shared_ptr<ElementBase> make(const ProviderBase& p, std::function<Result(Ref&)> recipe) {
        return std::make_shared<AsyncNotifierElement<N>>(p, std::move(recipe));
    }
};

template <typename Kind> inline constexpr bool isNotifierKind = false;
template <typename N> inline constexpr bool isNotifierKind<NotifierKind<N>> = true;
template <typename N> inline constexpr bool isNotifierKind<AsyncNotifierKind<N>> = true;

// A provider of one kind. Use the aliases below (Provider<T>, FutureProvider<T>, ...).
template <typename Kind> class BasicProvider final : public ProviderOf<typename Kind::Value> {
public:
    using Recipe = std::function<typename Kind::Result(Ref&)>;

    BasicProvider(const char* name, Recipe build, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderOf<typename Kind::Value>(name, lifetime), build_(std::move(build)) {}
    // A notifier provider whose class is default-constructible.
    explicit BasicProvider(const char* name,
                           Lifetime lifetime = Lifetime::keepAlive) requires isNotifierKind<Kind>
        : ProviderOf<typename Kind::Value>(name, lifetime),
          build_([](Ref&) { return std::make_unique<typename Kind::Result::element_type>(); }) {}

    std::shared_ptr<ElementBase> createElement() const override { return Kind::make(*this, build_); }

    // Builds it differently in one container (a notifier provider: creates another notifier object).
    Override overrideWith(Recipe build) const {
        return Override(this, 0, nullptr,
                        [build = std::move(build)](const ProviderBase& p) { return Kind::make(p, build); });
    }
    // Holds a fixed value in one container (for async kinds: settled data at once).
    template <typename K = Kind> Override overrideWithValue(typename K::Fixed value) const {
        return overrideWith(K::fixed(std::move(value)));
    }

private:
    Recipe build_;
};

template <typename Kind, typename Key> class BasicFamily;

// One member of a family: a cheap temporary naming (family, key).
template <typename Kind, typename Key> class FamilyMember final : public ProviderOf<typename Kind::Value> {
public:
    using Recipe = std::function<typename Kind::Result(Ref&)>;

    FamilyMember(const BasicFamily<Kind, Key>& family, Key key)
        : ProviderOf<typename Kind::Value>(family.name(), family.lifetime()), family_(family),
          key_(std::move(key)), hash_(orvel::keyHash(key_)) {}

    const Key& argument() const { return key_; }

    const void* origin() const override { return &family_; }
    std::size_t keyHash() const override { return hash_; }
    const void* key() const override { return &key_; }
    std::shared_ptr<const detail::KeyBox> boxKey() const override {
        return std::make_shared<const detail::TypedKeyBox<Key>>(key_);
    }
    std::shared_ptr<ElementBase> createElement() const override {
        return Kind::make(*this, family_.bind(key_));
    }

    Override overrideWith(Recipe build) const {
        return Override(&family_, hash_, boxKey(),
                        [build = std::move(build)](const ProviderBase& p) { return Kind::make(p, build); });
    }
    template <typename K = Kind> Override overrideWithValue(typename K::Fixed value) const {
        return overrideWith(K::fixed(std::move(value)));
    }

private:
    const BasicFamily<Kind, Key>& family_;
    Key key_;
    std::size_t hash_;
};

// A family of providers: family(key) is the provider for that key, built by build(ref, key). Members are
// independent: each has its own state, dependencies and lifetime.
template <typename Kind, typename Key> class BasicFamily final : public FamilyBase {
public:
    using Recipe = std::function<typename Kind::Result(Ref&, const Key&)>;
    using Member = FamilyMember<Kind, Key>;

    BasicFamily(const char* name, Recipe build, Lifetime lifetime = Lifetime::keepAlive)
        : FamilyBase(name, lifetime), build_(std::move(build)) {}
    // A notifier family whose class is constructed from the key.
    explicit BasicFamily(const char* name,
                         Lifetime lifetime = Lifetime::keepAlive) requires isNotifierKind<Kind>
        : FamilyBase(name, lifetime), build_([](Ref&, const Key& key) {
            return std::make_unique<typename Kind::Result::element_type>(key);
        }) {}

    Member operator()(Key key) const { return Member(*this, std::move(key)); }

    // Builds every member differently in one container.
    Override overrideWith(Recipe build) const {
        return Override(this, 0, nullptr, [build = std::move(build)](const ProviderBase& p) {
            const Key& key = static_cast<const Member&>(p).argument();
            return Kind::make(p, [build, key](Ref& ref) { return build(ref, key); });
        });
    }

private:
    friend Member;
    std::function<typename Kind::Result(Ref&)> bind(const Key& key) const {
        return [build = build_, key](Ref& ref) { return build(ref, key); };
    }

    Recipe build_;
};

template <typename T> using Provider = BasicProvider<ValueKind<T>>;
template <typename T> using FutureProvider = BasicProvider<FutureKind<T>>;
template <typename T> using StreamProvider = BasicProvider<StreamKind<T>>;
template <typename N> using NotifierProvider = BasicProvider<NotifierKind<N>>;
template <typename N> using AsyncNotifierProvider = BasicProvider<AsyncNotifierKind<N>>;

template <typename T, typename Key> using ProviderFamily = BasicFamily<ValueKind<T>, Key>;
template <typename T, typename Key> using FutureProviderFamily = BasicFamily<FutureKind<T>, Key>;
template <typename T, typename Key> using StreamProviderFamily = BasicFamily<StreamKind<T>, Key>;
template <typename N, typename Key> using NotifierProviderFamily = BasicFamily<NotifierKind<N>, Key>;
template <typename N, typename Key>
using AsyncNotifierProviderFamily = BasicFamily<AsyncNotifierKind<N>, Key>;

// ---- The container ----------------------------------------------------------------------------------

// Holds the state of every provider used through it. The app has one (every view shares it); tests make
// their own, with overrides. Destroying it disposes everything: dependents before what they depend on,
// otherwise newest first; every onDispose hook runs exactly once.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The value, built if needed, without a lasting interest (an autoDispose provider read only this way
    // is disposed on the next turn).
    template <typename T> const T& read(const ProviderOf<T>& provider);
    // Calls onChange(next) or onChange(const T* previous, const T& next) on every change while the
    // subscription lives; keeps the provider alive meanwhile.
    template <typename T, typename F>
    [[nodiscard]] Subscription listen(const ProviderOf<T>& provider, F&& onChange,
                                      ListenOptions options = {});
    template <typename T, typename R, typename F>
    [[nodiscard]] Subscription listen(const Selection<T, R>& selection, F&& onChange,
                                      ListenOptions options = {});
    // The notifier object of a (async) notifier provider or family member, built if needed (valid while
    // the provider lives: listen to an autoDispose one to keep it).
    template <typename N> N& notifier(const BasicProvider<NotifierKind<N>>& provider) {
        return static_cast<NotifierElement<N>&>(*access(provider)).notifier();
    }
    template <typename N> N& notifier(const BasicProvider<AsyncNotifierKind<N>>& provider) {
        return static_cast<AsyncNotifierElement<N>&>(*access(provider)).notifier();
    }
    template <typename N, typename Key> N& notifier(const FamilyMember<NotifierKind<N>, Key>& provider) {
        return static_cast<NotifierElement<N>&>(*access(provider)).notifier();
    }
    template <typename N, typename Key> N& notifier(const FamilyMember<AsyncNotifierKind<N>, Key>& provider) {
        return static_cast<AsyncNotifierElement<N>&>(*access(provider)).notifier();
    }
    // The provider's first settled value: data, or its error rethrown. Waits through loading (and
    // reloading); raises StateError if the container is disposed first.
    template <typename T> QCoro::Task<T> future(const ProviderOf<AsyncValue<T>>& provider);

    // Drops the provider's state (its onDispose hooks run now) and rebuilds it on the next turn if
    // anything listens or watches, otherwise at its next read. No effect if it does not exist.
    void invalidate(const ProviderBase& provider);
    // Every member of the family.
    void invalidate(const FamilyBase& family);
    // The provider has state in this container.
    bool exists(const ProviderBase& provider) const;
    // Runs the pending rebuilds and disposals now instead of on the next event-loop turn.
    void flush();
    void dispose();
    bool isDisposed() const { return disposed_; }

    // A QObject that lives until the container is disposed: a context for connections, and how the QML
    // bridge finds the container (fromLifetimeObject). Null after disposal.
    QObject* lifetimeObject() const;
    static ProviderContainer* fromLifetimeObject(const QObject* object);

private:
    friend class Ref;
    friend class ElementBase;
    struct Slot {
        const void* origin;
        std::size_t hash;
        bool operator==(const Slot&) const = default;
    };
    struct SlotHash {
        std::size_t operator()(const Slot& s) const {
            return std::hash<const void*>{}(s.origin) ^ (s.hash * 31);
        }
    };

    std::shared_ptr<ElementBase> find(const ProviderBase& provider) const;
    // Mounted, built and fresh; raises StateError after disposal or on a dependency cycle.
    std::shared_ptr<ElementBase> access(const ProviderBase& provider);
    void ensureFresh(ElementBase& element);
    void rebuild(ElementBase& element);
    void markDirty(ElementBase& element);
    void markMayHaveChanged(ElementBase& element);
    void changed(ElementBase& element, const void* previous, const void* next);
    void failed(ElementBase& element, const std::exception_ptr& error);
    void addDependency(ElementBase& dependent, ElementBase& source, ElementBase::ChangeFilter changed);
    void dropEdges(std::vector<std::shared_ptr<ElementBase::Edge>> edges);
    Subscription addListener(const std::shared_ptr<ElementBase>& element,
                             std::shared_ptr<ElementBase::Listener> listener);
    void removeListener(ElementBase& element, const std::shared_ptr<ElementBase::Listener>& listener);
    void runDisposeHooks(ElementBase& element);
    void scheduleDisposal(ElementBase& element);
    void scheduleFlush();
    void disposeElement(ElementBase& element);
    void disposeWithDependents(ElementBase& element);
    static bool isActive(const ElementBase& element);
    void checkAlive() const;

    template <typename T> static const ValueElement<T>& typed(const ElementBase& element) {
        return static_cast<const ValueElement<T>&>(element);
    }

    std::vector<Override> overrides_;
    std::unordered_map<Slot, std::vector<std::shared_ptr<ElementBase>>, SlotHash> elements_;
    std::deque<std::weak_ptr<ElementBase>> refreshQueue_;
    std::deque<std::weak_ptr<ElementBase>> disposeQueue_;
    std::unique_ptr<QObject> context_;
    std::uint64_t nextOrder_ = 0;
    bool flushScheduled_ = false;
    bool disposed_ = false;
};

// ---- Template definitions ---------------------------------------------------------------------------

namespace detail {
template <typename T, typename F> std::function<void(const T*, const T&)> adaptListener(F&& onChange) {
    if constexpr (std::is_invocable_v<F&, const T*, const T&>) {
        return std::forward<F>(onChange);
    } else {
        static_assert(std::is_invocable_v<F&, const T&>,
                      "A listener takes (const T& next) or (const T* previous, const T& next)");
        return [f = std::forward<F>(onChange)](const T*, const T& next) mutable { f(next); };
    }
}

template <typename T> struct ValueListener final : ElementBase::Listener {
    std::function<void(const T*, const T&)> onChange;
    std::function<void(std::exception_ptr)> onError;
    const char* name = "";
    void changed(const void* previous, const void* next) override {
        onChange(static_cast<const T*>(previous), *static_cast<const T*>(next));
    }
    void failed(const std::exception_ptr& error) override {
        if (onError)
            onError(error);
        else
            reportListenerError(name, error);
    }
};

template <typename T, typename R> struct SelectListener final : ElementBase::Listener {
    std::function<R(const T&)> project;
    std::function<void(const R*, const R&)> onChange;
    std::function<void(std::exception_ptr)> onError;
    std::optional<R> last;
    const char* name = "";
    void changed(const void*, const void* next) override {
        R selected = project(*static_cast<const T*>(next));
        if (last && *last == selected) return;
        std::optional<R> previous = std::exchange(last, std::move(selected));
        onChange(previous ? &*previous : nullptr, *last);
    }
    void failed(const std::exception_ptr& error) override {
        last.reset();
        if (onError)
            onError(error);
        else
            reportListenerError(name, error);
    }
};

template <typename T> struct SettleListener final : ElementBase::Listener {
    engine::Completion<T> done;
    const char* name = "";
    void changed(const void*, const void* next) override {
        const auto& value = *static_cast<const AsyncValue<T>*>(next);
        if (value.isLoading()) return;
        if (value.hasError())
            done.reject(value.error());
        else
            done.resolve(value.value());
    }
    void failed(const std::exception_ptr& error) override { done.reject(error); }
    void closed() override {
        done.reject(
            std::make_exception_ptr(StateError(std::string(name) + " was disposed before it settled")));
    }
};

template <typename T> bool reloadsOrChangesSettled(const void* previous, const void* next) {
    if (!previous || !next) return true;
    // Loading to settled is the awaited value arriving, not a change to rebuild for.
    return !static_cast<const AsyncValue<T>*>(previous)->isLoading();
}
} // namespace detail

template <typename T> const T& ProviderContainer::read(const ProviderOf<T>& provider) {
    return typed<T>(*access(provider)).value();
}

template <typename T, typename F>
Subscription ProviderContainer::listen(const ProviderOf<T>& provider, F&& onChange, ListenOptions options) {
    auto element = access(provider);
    auto listener = std::make_shared<detail::ValueListener<T>>();
    listener->onChange = detail::adaptListener<T>(std::forward<F>(onChange));
    listener->onError = std::move(options.onError);
    listener->name = element->name();
    Subscription subscription = addListener(element, listener);
    if (options.fireImmediately) {
        const auto& e = typed<T>(*element);
        if (e.error())
            listener->failed(e.error());
        else
            listener->changed(nullptr, &e.value());
    }
    return subscription;
}

template <typename T, typename R, typename F>
Subscription ProviderContainer::listen(const Selection<T, R>& selection, F&& onChange,
                                       ListenOptions options) {
    auto element = access(selection.provider);
    auto listener = std::make_shared<detail::SelectListener<T, R>>();
    listener->project = selection.project;
    listener->onChange = detail::adaptListener<R>(std::forward<F>(onChange));
    listener->onError = std::move(options.onError);
    listener->name = element->name();
    const auto& e = typed<T>(*element);
    if (!e.error()) listener->last = listener->project(e.value());
    Subscription subscription = addListener(element, listener);
    if (options.fireImmediately) {
        if (e.error())
            listener->failed(e.error());
        else
            listener->onChange(nullptr, *listener->last);
    }
    return subscription;
}

template <typename T> QCoro::Task<T> ProviderContainer::future(const ProviderOf<AsyncValue<T>>& provider) {
    auto element = access(provider);
    const AsyncValue<T>& current = typed<AsyncValue<T>>(*element).value();
    if (current.hasError() && current.isSettled()) std::rethrow_exception(current.error());
    if (current.isSettled()) co_return current.value();
    auto listener = std::make_shared<detail::SettleListener<T>>();
    listener->name = element->name();
    engine::Completion<T> done = listener->done;
    Subscription subscription = addListener(element, listener);
    element.reset();
    co_return co_await done;
}

template <typename T> const T& Ref::watch(const ProviderOf<T>& provider) {
    ElementBase& self = currentElement();
    auto source = container_->access(provider);
    container_->addDependency(self, *source, nullptr);
    return ProviderContainer::typed<T>(*source).value();
}

template <typename T, typename R> R Ref::watch(const Selection<T, R>& selection) {
    ElementBase& self = currentElement();
    auto source = container_->access(selection.provider);
    const auto& element = ProviderContainer::typed<T>(*source);
    std::optional<R> initial;
    if (!element.error()) initial = selection.project(element.value());
    container_->addDependency(
        self, *source, [project = selection.project, last = initial](const void*, const void* next) mutable {
            if (!next) return true;
            R selected = project(*static_cast<const T*>(next));
            if (last && *last == selected) return false;
            last = std::move(selected);
            return true;
        });
    if (!initial) element.value(); // rethrows the error
    return std::move(*initial);
}

template <typename T> const T& Ref::read(const ProviderOf<T>& provider) {
    return container().read(provider);
}

template <typename T, typename F>
void Ref::listen(const ProviderOf<T>& provider, F&& onChange, ListenOptions options) {
    currentElement();
    auto subscription = std::make_shared<Subscription>(
        container_->listen(provider, std::forward<F>(onChange), std::move(options)));
    onDispose([subscription] { subscription->cancel(); });
}

template <typename P> auto& Ref::notifier(const P& provider) {
    return container().notifier(provider);
}

template <typename T> QCoro::Task<T> Ref::future(const ProviderOf<AsyncValue<T>>& provider) {
    ElementBase& self = currentElement();
    auto source = container_->access(provider);
    container_->addDependency(self, *source, &detail::reloadsOrChangesSettled<T>);
    return container_->future(provider);
}

} // namespace orvel
