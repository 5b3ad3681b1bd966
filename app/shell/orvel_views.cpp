#include "app/shell/orvel_views.h"

#include "app/shell/shell_log.h"

#include <QLoggingCategory>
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
    QQuickItem* item = createRootItem(component, view.window, main ? mainViewProperties_ : QVariantMap());
    if (!item)
        qCWarning(lcShell).noquote() << "Could not build the view" << url.toString()
                                     << component.errorString();
    return item;
}

QQuickItem* createRootItem(QQmlComponent& component, QQuickWindow* window, const QVariantMap& properties) {
    // Creating from a component that failed to compile crashes Qt 6.4 when initial properties are given.
    if (!component.isReady()) return nullptr;
    QObject* object = component.beginCreate(component.creationContext() ? component.creationContext()
                                                                        : component.engine()->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    component.setInitialProperties(item, properties);
    // Placed before its bindings settle, so its size and anchors hold from the first frame.
    item->setParentItem(window->contentItem());
    component.completeCreate();
    return item;
}

} // namespace orvel
