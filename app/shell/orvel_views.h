#pragma once

#include "engine/engine_api.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace orvel {

// The root that fills every engine view: the main view runs the app, each further view the capture panel.
// Views that the host adds or removes gain or lose their content at once.
class OrvelViews {
public:
    // mainViewProperties are given to the main view's root (the root app, say).
    OrvelViews(engine::EngineApi& engine, QQmlEngine& qml, QVariantMap mainViewProperties = {});
    ~OrvelViews();
    OrvelViews(const OrvelViews&) = delete;
    OrvelViews& operator=(const OrvelViews&) = delete;

    // The root item built for a view, if any.
    QQuickItem* rootOf(engine::ViewId id) const { return roots_.value(id); }

private:
    void rebuild();
    QQuickItem* build(const engine::EngineView& view);

    engine::EngineApi& engine_;
    QQmlEngine& qml_;
    QVariantMap mainViewProperties_;
    engine::EngineApi::ListenerId listener_ = 0;
    QHash<engine::ViewId, QPointer<QQuickItem>> roots_;
};

// Creates the component's root item with `properties`, in the window's content, placed there before its
// bindings settle; null (nothing created) when the component is not ready or is not an item.
QQuickItem* createRootItem(QQmlComponent& component, QQuickWindow* window, const QVariantMap& properties);

} // namespace orvel
