#include "app/shell/orvel_views.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace orvel {

OrvelViews::OrvelViews(engine::EngineApi& engine, QQmlEngine& qml, QVariantMap mainViewProperties)
    : engine_(engine), qml_(qml), mainViewProperties_(std::move(mainViewProperties)) {
    listener_ = engine_.addViewsListener([this] { rebuild(); });
    rebuild();
}

OrvelViews::~OrvelViews() {
    engine_.removeListener(listener_);
    for (const auto& root : std::as_const(roots_))
        delete root.data();
}

void OrvelViews::rebuild() {
    const auto views = engine_.views();
    QSet<engine::ViewId> current;
    for (const auto& view : views) {
        current.insert(view.id);
        if (!roots_.value(view.id)) roots_.insert(view.id, build(view));
    }
    for (auto it = roots_.begin(); it != roots_.end();) {
        if (current.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value().data();
        it = roots_.erase(it);
    }
}

QQuickItem* OrvelViews::build(const engine::EngineView& view) {
    const bool main = view.id == engine_.implicitViewId();
    const QUrl url(main ? QStringLiteral("qrc:/qt/qml/Orvel/OrvelApp.qml")
                        : QStringLiteral("qrc:/qt/qml/Orvel/CapturePanelApp.qml"));
    QQmlComponent component(&qml_, url);
    // Creating from a component that failed to compile crashes Qt 6.4 when initial properties are given.
    QObject* object = component.isReady()
                          ? component.createWithInitialProperties(main ? mainViewProperties_ : QVariantMap())
                          : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qWarning().noquote() << "Could not build the view" << url.toString() << component.errorString();
        delete object;
        return nullptr;
    }
    item->setParentItem(view.window->contentItem());
    return item;
}

} // namespace orvel
