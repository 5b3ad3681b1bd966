#pragma once

#include "app/core/state/provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlEngine;

namespace orvel {

// Makes `container` the one that every view of `engine` uses: view models created by QML on this engine
// (the main window and the capture panel alike) bind to it. Pass nullptr to detach. Forgotten by the
// engine once the container is disposed.
void setProviderContainer(QQmlEngine& engine, ProviderContainer* container);
// The container attached to the engine, or nullptr.
ProviderContainer* providerContainer(const QQmlEngine* engine);

// Base of the QObjects that screens bind to. A view model watches providers and exposes what they hold
// as Q_PROPERTYs; its watches end with it. Created in QML it binds to the engine's container when its
// component completes; created in C++ it binds on attach().
//
//   class CounterViewModel : public ViewModel {
//       Q_OBJECT
//       QML_ELEMENT
//       Q_PROPERTY(int count READ count NOTIFY countChanged)
//   public:
//       using ViewModel::ViewModel;
//       int count() const { return count_; }
//       Q_INVOKABLE void increment() { container().notifier(counterProvider).increment(); }
//   signals:
//       void countChanged();
//   protected:
//       void bind(ProviderContainer&) override { watch(counterProvider, count_,
//       &CounterViewModel::countChanged); }
//   private:
//       int count_ = 0;
//   };
class ViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
public:
    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    // Binds to `container` (once; later calls are ignored).
    void attach(ProviderContainer& container);
    bool isAttached() const { return bool(lifetime_); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void attachedChanged();

protected:
    // Called once the container is known: watch the providers the view shows.
    virtual void bind(ProviderContainer& container) = 0;

    // Calls onValue with the provider's (or selection's) value now and on every change while this lives.
    template <typename P, typename F> void watch(const P& provider, F&& onValue) {
        subscriptions_.push_back(
            container().listen(provider, std::forward<F>(onValue), ListenOptions{.fireImmediately = true}));
    }
    // Keeps `field` equal to the provider's value and emits `changed` when it changes.
    template <typename P, typename T, typename C>
    void watch(const P& provider, T& field, void (C::*changed)()) {
        watch(provider, [this, &field, changed](const auto& value) {
            if (field == value) return;
            field = value;
            emit(static_cast<C*>(this)->*changed)();
        });
    }

    // The bound container; raises StateError before attach or after the container is disposed.
    ProviderContainer& container() const;

private:
    QPointer<QObject> lifetime_;
    ProviderContainer* container_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

} // namespace orvel
