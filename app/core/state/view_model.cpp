#include "app/core/state/view_model.h"

#include "app/core/state/state_log.h"

#include <QLoggingCategory>
#include <QQmlEngine>

namespace orvel {

namespace {
constexpr const char* containerProperty = "_orvelProviderContainer";
}

void setProviderContainer(QQmlEngine& engine, ProviderContainer* container) {
    engine.setProperty(containerProperty,
                       container ? QVariant::fromValue(QPointer<QObject>(container->lifetimeObject()))
                                 : QVariant());
}

ProviderContainer* providerContainer(const QQmlEngine* engine) {
    if (!engine) return nullptr;
    const auto context = engine->property(containerProperty).value<QPointer<QObject>>();
    return ProviderContainer::fromLifetimeObject(context.data());
}

ViewModel::ViewModel(QObject* parent) : QObject(parent) {}

ViewModel::~ViewModel() = default;

void ViewModel::attach(ProviderContainer& container) {
    if (isAttached() || container.isDisposed()) return;
    container_ = &container;
    lifetime_ = container.lifetimeObject();
    bind(container);
    emit attachedChanged();
}

void ViewModel::componentComplete() {
    if (isAttached()) return;
    if (auto* container = providerContainer(qmlEngine(this)))
        attach(*container);
    else
        qCWarning(lcState).noquote() << metaObject()->className()
                                     << "was created on a QML engine without a provider container";
}

ProviderContainer& ViewModel::container() const {
    if (!lifetime_)
        throw StateError(std::string(metaObject()->className()) + " has no live provider container");
    return *container_;
}

} // namespace orvel
