#include "app/core/state/provider.h"

#include "app/core/state/state_log.h"
#include "app/core/state/timer.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QObject>
#include <algorithm>

namespace orvel {

namespace detail {
void reportListenerError(const char* name, const std::exception_ptr& error) {
    qCWarning(lcState).noquote() << name << "failed:" << exceptionDetails(error);
}
} // namespace detail

namespace {
// The QObject a container lives with, so QML engines and view models can find it and notice its end.
class ContainerContext final : public QObject {
public:
    explicit ContainerContext(ProviderContainer* container) : container(container) {}
    ProviderContainer* container;
};

// Listener and hook failures are logged, so one faulty callback neither stops the others nor escapes
// into the event loop.
template <typename F> void guarded(const char* name, const char* what, F&& f) {
    try {
        f();
    } catch (...) {
        qCWarning(lcState).noquote() << "A" << what << "of" << name
                                     << "threw:" << exceptionDetails(std::current_exception());
    }
}
} // namespace

// ---- ElementBase ------------------------------------------------------------------------------------

ElementBase::ElementBase(const ProviderBase& provider)
    : name_(provider.name()), lifetime_(provider.lifetime()), origin_(provider.origin()),
      hash_(provider.keyHash()), key_(provider.boxKey()) {}

ElementBase::~ElementBase() = default;

void ElementBase::notifyChanged(const void* previous, const void* next) {
    if (container_) container_->changed(*this, previous, next);
}

void ElementBase::notifyFailed(const std::exception_ptr& error) {
    if (container_) container_->failed(*this, error);
}

// ---- Ref and NotifierBase ---------------------------------------------------------------------------

ElementBase& Ref::currentElement() const {
    if (!isCurrent())
        throw StateError(std::string("A Ref of ") + (element_ ? element_->name() : "a disposed provider") +
                         " was used after its build ended");
    return *element_;
}

ProviderContainer& Ref::container() const {
    if (!container_ || container_->isDisposed()) throw StateError("The provider container was disposed");
    return *container_;
}

void Ref::onDispose(std::function<void()> hook) {
    currentElement().disposeHooks_.push_back(std::move(hook));
}

void Ref::invalidateSelf() {
    if (element_ && container_) container_->markDirty(*element_);
}

void Ref::invalidateSelfAt(const QDateTime& when) {
    currentElement();
    auto timer = std::make_shared<Timer>(Timer::at(when, [weak = weak_from_this()] {
        if (auto ref = weak.lock(); ref && ref->isCurrent()) ref->invalidateSelf();
    }));
    onDispose([timer] { timer->cancel(); });
}

void Ref::invalidateSelfAfter(std::chrono::milliseconds delay) {
    currentElement();
    auto timer = std::make_shared<Timer>(Timer::singleShot(delay, [weak = weak_from_this()] {
        if (auto ref = weak.lock(); ref && ref->isCurrent()) ref->invalidateSelf();
    }));
    onDispose([timer] { timer->cancel(); });
}

void Ref::invalidate(const ProviderBase& provider) {
    container().invalidate(provider);
}

void Ref::invalidate(const FamilyBase& family) {
    container().invalidate(family);
}

Ref& NotifierBase::ref() const {
    if (!element_ || !element_->ref_)
        throw StateError("A notifier used its Ref outside the life of its provider");
    return *element_->ref_;
}

// ---- ProviderContainer ------------------------------------------------------------------------------

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : overrides_(std::move(overrides)), context_(std::make_unique<ContainerContext>(this)) {}

QObject* ProviderContainer::lifetimeObject() const {
    return context_.get();
}

ProviderContainer* ProviderContainer::fromLifetimeObject(const QObject* object) {
    const auto* context = dynamic_cast<const ContainerContext*>(object);
    return context ? context->container : nullptr;
}

ProviderContainer::~ProviderContainer() {
    dispose();
}

void ProviderContainer::checkAlive() const {
    if (disposed_) throw StateError("The provider container was disposed");
}

std::shared_ptr<ElementBase> ProviderContainer::find(const ProviderBase& provider) const {
    const auto it = elements_.find(Slot{provider.origin(), provider.keyHash()});
    if (it == elements_.end()) return {};
    const void* key = provider.key();
    for (const auto& element : it->second) {
        if (!key || (element->key_ && element->key_->equals(key))) return element;
    }
    return {};
}

std::shared_ptr<ElementBase> ProviderContainer::access(const ProviderBase& provider) {
    checkAlive();
    auto element = find(provider);
    if (!element) {
        const Override* chosen = nullptr;
        for (const auto& o : overrides_) {
            if (o.origin_ != provider.origin()) continue;
            if (o.key_) {
                if (o.hash_ == provider.keyHash() && provider.key() && o.key_->equals(provider.key())) {
                    chosen = &o;
                    break; // one key beats the whole family
                }
            } else if (!chosen) {
                chosen = &o;
            }
        }
        element = chosen ? chosen->create_(provider) : provider.createElement();
        element->container_ = this;
        element->order_ = nextOrder_++;
        elements_[Slot{element->origin_, element->hash_}].push_back(element);
    }
    ensureFresh(*element);
    // Read once and never listened to: an autoDispose provider goes on the next turn unless taken up.
    scheduleDisposal(*element);
    return element;
}

void ProviderContainer::ensureFresh(ElementBase& element) {
    if (element.building_) throw StateError(std::string(element.name()) + " depends on itself");
    if (element.mayHaveChanged_) {
        element.mayHaveChanged_ = false;
        const auto dependencies = element.dependencies_;
        for (const auto& edge : dependencies) {
            if (edge->live) ensureFresh(*edge->source);
        }
    }
    if (element.dirty_) rebuild(element);
}

void ProviderContainer::rebuild(ElementBase& element) {
    const auto keep = element.shared_from_this();
    runDisposeHooks(element);
    if (element.ref_) element.ref_->current_ = false;
    element.dirty_ = false;
    element.invalidatedWhileBuilding_ = false;

    // The old dependencies count until the build has taken up what it still needs, so an autoDispose
    // provider watched again is not disposed in between.
    auto previousEdges = std::move(element.dependencies_);
    element.dependencies_.clear();
    for (const auto& edge : previousEdges)
        edge->live = false;

    element.ref_ = std::make_shared<Ref>(&element, this);
    element.building_ = true;
    std::exception_ptr error;
    try {
        element.performBuild(*element.ref_);
    } catch (...) {
        error = std::current_exception();
    }
    element.building_ = false;
    if (error) element.buildFailed(error);
    dropEdges(std::move(previousEdges));
    if (element.invalidatedWhileBuilding_) markDirty(element);
}

void ProviderContainer::markDirty(ElementBase& element) {
    if (element.disposed_ || disposed_) return;
    if (element.building_) {
        element.invalidatedWhileBuilding_ = true;
        return;
    }
    if (element.dirty_) return;
    element.dirty_ = true;
    runDisposeHooks(element);
    if (element.ref_) element.ref_->current_ = false;
    for (const auto& edge : element.dependents_) {
        if (edge->live) markMayHaveChanged(*edge->dependent);
    }
    refreshQueue_.push_back(element.weak_from_this());
    scheduleFlush();
}

void ProviderContainer::markMayHaveChanged(ElementBase& element) {
    if (element.mayHaveChanged_ || element.dirty_) return;
    element.mayHaveChanged_ = true;
    for (const auto& edge : element.dependents_) {
        if (edge->live) markMayHaveChanged(*edge->dependent);
    }
}

void ProviderContainer::changed(ElementBase& element, const void* previous, const void* next) {
    const auto keep = element.shared_from_this();
    // Watchers first, so a listener that reads one of them gets it rebuilt.
    const auto dependents = element.dependents_;
    for (const auto& edge : dependents) {
        if (!edge->live) continue;
        bool invalidates = true;
        if (edge->changed)
            guarded(element.name(), "selector", [&] { invalidates = edge->changed(previous, next); });
        if (invalidates) markDirty(*edge->dependent);
    }
    const auto listeners = element.listeners_;
    for (const auto& listener : listeners) {
        if (listener->active) guarded(element.name(), "listener", [&] { listener->changed(previous, next); });
    }
}

void ProviderContainer::failed(ElementBase& element, const std::exception_ptr& error) {
    const auto keep = element.shared_from_this();
    const auto dependents = element.dependents_;
    for (const auto& edge : dependents) {
        if (edge->live) markDirty(*edge->dependent);
    }
    const auto listeners = element.listeners_;
    for (const auto& listener : listeners) {
        if (listener->active) guarded(element.name(), "listener", [&] { listener->failed(error); });
    }
}

void ProviderContainer::addDependency(ElementBase& dependent, ElementBase& source,
                                      ElementBase::ChangeFilter changed) {
    if (!changed) {
        for (const auto& edge : dependent.dependencies_) {
            if (edge->source == &source && !edge->changed) return;
        }
    }
    auto edge =
        std::make_shared<ElementBase::Edge>(ElementBase::Edge{&source, &dependent, std::move(changed)});
    source.dependents_.push_back(edge);
    dependent.dependencies_.push_back(std::move(edge));
}

void ProviderContainer::dropEdges(std::vector<std::shared_ptr<ElementBase::Edge>> edges) {
    for (const auto& edge : edges) {
        edge->live = false;
        auto& list = edge->source->dependents_;
        list.erase(std::remove(list.begin(), list.end(), edge), list.end());
        scheduleDisposal(*edge->source);
    }
}

Subscription ProviderContainer::addListener(const std::shared_ptr<ElementBase>& element,
                                            std::shared_ptr<ElementBase::Listener> listener) {
    element->listeners_.push_back(listener);
    return Subscription([weakElement = std::weak_ptr<ElementBase>(element), listener] {
        listener->active = false;
        if (auto element = weakElement.lock(); element && element->container_)
            element->container_->removeListener(*element, listener);
    });
}

void ProviderContainer::removeListener(ElementBase& element,
                                       const std::shared_ptr<ElementBase::Listener>& listener) {
    auto& list = element.listeners_;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    scheduleDisposal(element);
}

void ProviderContainer::runDisposeHooks(ElementBase& element) {
    // Hooks may register nothing new for this build; later ones belong to the next build.
    auto hooks = std::move(element.disposeHooks_);
    element.disposeHooks_.clear();
    for (auto& hook : hooks)
        guarded(element.name(), "dispose hook", hook);
}

bool ProviderContainer::isActive(const ElementBase& element) {
    return !element.dependents_.empty() || !element.listeners_.empty();
}

void ProviderContainer::scheduleDisposal(ElementBase& element) {
    if (disposed_ || element.disposed_ || element.lifetime_ != Lifetime::autoDispose || isActive(element))
        return;
    disposeQueue_.push_back(element.weak_from_this());
    scheduleFlush();
}

void ProviderContainer::scheduleFlush() {
    if (flushScheduled_ || disposed_) return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(
        context_.get(), [this] { flush(); }, Qt::QueuedConnection);
}

void ProviderContainer::flush() {
    flushScheduled_ = false;
    while (!disposed_) {
        if (!refreshQueue_.empty()) {
            const auto element = refreshQueue_.front().lock();
            refreshQueue_.pop_front();
            // What nobody watches or listens to rebuilds at its next read instead.
            if (element && !element->disposed_ && element->dirty_ && isActive(*element))
                guarded(element->name(), "rebuild", [&] { ensureFresh(*element); });
            continue;
        }
        if (!disposeQueue_.empty()) {
            const auto element = disposeQueue_.front().lock();
            disposeQueue_.pop_front();
            if (element && !element->disposed_ && element->lifetime_ == Lifetime::autoDispose &&
                !isActive(*element))
                disposeElement(*element);
            continue;
        }
        break;
    }
}

void ProviderContainer::disposeElement(ElementBase& element) {
    const auto keep = element.shared_from_this();
    element.disposed_ = true;
    element.dirty_ = false;
    runDisposeHooks(element);
    if (element.ref_) {
        element.ref_->current_ = false;
        element.ref_->element_ = nullptr;
        element.ref_->container_ = nullptr;
    }
    dropEdges(std::exchange(element.dependencies_, {}));

    auto& bucket = elements_[Slot{element.origin_, element.hash_}];
    bucket.erase(std::remove(bucket.begin(), bucket.end(), keep), bucket.end());
    if (bucket.empty()) elements_.erase(Slot{element.origin_, element.hash_});

    const auto listeners = std::exchange(element.listeners_, {});
    element.releaseState();
    element.container_ = nullptr;
    for (const auto& listener : listeners) {
        listener->active = false;
        guarded(element.name(), "listener", [&] { listener->closed(); });
    }
}

void ProviderContainer::disposeWithDependents(ElementBase& element) {
    if (element.disposed_) return;
    const auto keep = element.shared_from_this();
    std::vector<ElementBase*> dependents;
    for (const auto& edge : element.dependents_)
        dependents.push_back(edge->dependent);
    std::sort(dependents.begin(), dependents.end(),
              [](const ElementBase* a, const ElementBase* b) { return a->order_ > b->order_; });
    for (auto* dependent : dependents)
        disposeWithDependents(*dependent);
    disposeElement(element);
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
    checkAlive();
    if (auto element = find(provider)) markDirty(*element);
}

void ProviderContainer::invalidate(const FamilyBase& family) {
    checkAlive();
    // Dispose hooks run while marking may create providers; collect first.
    std::vector<std::shared_ptr<ElementBase>> members;
    for (const auto& [slot, bucket] : elements_) {
        if (slot.origin == &family) members.insert(members.end(), bucket.begin(), bucket.end());
    }
    for (const auto& element : members)
        markDirty(*element);
}

bool ProviderContainer::exists(const ProviderBase& provider) const {
    return !disposed_ && find(provider);
}

void ProviderContainer::dispose() {
    if (disposed_) return;
    disposed_ = true;
    std::vector<std::shared_ptr<ElementBase>> all;
    for (const auto& [slot, bucket] : elements_)
        all.insert(all.end(), bucket.begin(), bucket.end());
    // Newest first, and anything that watches an element before that element.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->order_ > b->order_; });
    for (const auto& element : all)
        disposeWithDependents(*element);
    elements_.clear();
    refreshQueue_.clear();
    disposeQueue_.clear();
    context_.reset();
}

} // namespace orvel
