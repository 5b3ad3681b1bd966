#include "app/shared/widgets/layout/feature_slot.h"

#include "app/core/feature/feature_slots.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/widgets_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace orvel {

FeatureSlot::FeatureSlot(QQuickItem* parent) : QQuickItem(parent) {
    // A layout leaves an item that is not visible out, spacing and all; the pieces stand for the slot.
    setVisible(false);
}

FeatureSlot::~FeatureSlot() {
    for (const auto& piece : pieces_)
        delete piece.data();
}

void FeatureSlot::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
    if (complete_) rebuild();
}

void FeatureSlot::setContext(const QVariantMap& context) {
    if (context == context_) return;
    context_ = context;
    emit contextChanged();
    for (const auto& piece : pieces_) {
        if (!piece) continue;
        const QVariantMap values = contextFor(piece);
        for (auto it = values.begin(); it != values.end(); ++it)
            piece->setProperty(it.key().toUtf8().constData(), it.value());
    }
}

QList<QQuickItem*> FeatureSlot::pieces() const {
    QList<QQuickItem*> items;
    for (const auto& piece : pieces_)
        if (piece) items.append(piece);
    return items;
}

void FeatureSlot::componentComplete() {
    QQuickItem::componentComplete();
    complete_ = true;
    rebuild();
}

void FeatureSlot::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged) place();
}

QVariantMap FeatureSlot::contextFor(const QObject* piece) const {
    QVariantMap values;
    for (auto it = context_.begin(); it != context_.end(); ++it)
        if (piece->metaObject()->indexOfProperty(it.key().toUtf8().constData()) >= 0)
            values.insert(it.key(), it.value());
    return values;
}

void FeatureSlot::clear() {
    const bool had = !pieces_.empty();
    for (const auto& piece : pieces_)
        delete piece.data();
    pieces_.clear();
    if (had) emit countChanged();
}

void FeatureSlot::rebuild() {
    clear();
    QQmlEngine* engine = qmlEngine(this);
    ProviderContainer* container = providerContainer(engine);
    if (!engine || !container || name_.isEmpty()) return;
    const auto registry = container->read(featureSlotsProvider);
    for (const QmlComponentName& name : registry->components(name_)) {
        const QUrl url = name.url();
        if (url.isEmpty()) {
            qCWarning(lcWidgets).noquote()
                << "The slot" << name_
                << "names a component that does not exist:" << name.module + u'.' + name.name;
            continue;
        }
        QQmlComponent component(engine, url, QQmlComponent::PreferSynchronous);
        QObject* created = nullptr;
        if (component.isReady()) {
            // The context is in place before the piece's bindings first run.
            if (QObject* probe = component.beginCreate(qmlContext(this))) {
                const QVariantMap values = contextFor(probe);
                for (auto it = values.begin(); it != values.end(); ++it)
                    probe->setProperty(it.key().toUtf8().constData(), it.value());
                component.completeCreate();
                created = probe;
            }
        }
        auto* item = qobject_cast<QQuickItem*>(created);
        if (!item) {
            qCWarning(lcWidgets).noquote() << "The slot" << name_ << "could not build" << url.toString()
                                           << ":" << component.errorString();
            delete created;
            continue;
        }
        item->setParent(this);
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        pieces_.emplace_back(item);
    }
    place();
    if (!pieces_.empty()) emit countChanged();
}

void FeatureSlot::place() {
    QQuickItem* previous = this;
    for (const auto& piece : pieces_) {
        if (!piece) continue;
        piece->setParentItem(parentItem());
        if (parentItem()) piece->stackAfter(previous);
        previous = piece;
    }
}

} // namespace orvel
