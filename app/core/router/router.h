#pragma once

// Where every screen of the main window lives: the route table, the router that holds the current location,
// and the root navigator that shows dialogs above every screen.

#include "app/core/router/root_navigator.h"
#include "app/core/router/route_table.h"
#include "app/core/state/provider.h"
#include "app/core/state/state_error.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvel {

// A date in a path, read leniently as ISO 8601: a date alone or a date and time, in the extended or basic
// form, with "T" or a space before the time and an optional "Z" or UTC offset ("2024-03-05", "20240305",
// "2024-03-05T10:30", "2024-03-05 10:30:00.5+02:00"). A time with an offset gives the UTC date of that
// instant. None for anything else, a day that does not exist in its month included.
std::optional<QDate> parseLenientIsoDate(const QString& text);

// The location the app starts on, and where unknown locations lead.
inline const QString initialLocation = QStringLiteral("/today");

// The current location of the main window and the page it shows. Navigation replaces the location; there
// is no history to go back through.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router is created by routerProvider")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString pattern READ pattern NOTIFY locationChanged)
    Q_PROPERTY(QString page READ page NOTIFY locationChanged)
    // The page's QML file; empty while its module has none (the shell then shows the page's title).
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY locationChanged)
    Q_PROPERTY(QString title READ title NOTIFY locationChanged)
    // The page's path parameters and fixed arguments, as texts.
    Q_PROPERTY(QVariantMap parameters READ parameters NOTIFY locationChanged)
    Q_PROPERTY(orvel::RootNavigator* rootNavigator READ rootNavigator CONSTANT)
public:
    Router(RouteTable table, const QString& initial, std::shared_ptr<RootNavigator> navigator,
           QObject* parent = nullptr);
    ~Router() override;

    // Replaces the current location with where `location` leads (after redirects).
    Q_INVOKABLE void go(const QString& location);
    // Goes to the page that owns the intent (intents.h), built from the arguments ("note/open", {id}); an
    // intent that opens no page stays where it is.
    Q_INVOKABLE void open(const QString& intent, const QVariantMap& arguments = {});
    // The path parameter `name` read as a date, as yyyy-MM-dd; empty when absent or not a date.
    Q_INVOKABLE QString dateParameter(const QString& name) const;

    const RouteMatch& current() const { return current_; }
    std::optional<QDate> date(const QString& name) const;

    QString location() const { return current_.location; }
    QString pattern() const { return current_.pattern; }
    QString page() const { return current_.page; }
    QUrl pageUrl() const { return QmlComponentName{current_.module, current_.page}.url(); }
    QString title() const { return current_.title; }
    QVariantMap parameters() const;
    RootNavigator* rootNavigator() const { return navigator_.get(); }

signals:
    void locationChanged();

private:
    RouteTable table_;
    std::shared_ptr<RootNavigator> navigator_;
    RouteMatch current_;
};

// The app's routes, all inside the one shell. Features contribute them and the shell provides the table
// (it overrides this provider); a container without it has no routes to go to.
inline const Provider<std::shared_ptr<const RouteTable>> routeTableProvider{
    "routeTableProvider", [](Ref&) -> std::shared_ptr<const RouteTable> {
        throw StateError(QStringLiteral("The app's routes come from the shell."));
    }};

// The root navigator: one per container, for the whole run. Features open dialogs above every screen
// through it.
inline const Provider<std::shared_ptr<RootNavigator>> rootNavigatorKey{
    "rootNavigatorKey", [](Ref& ref) {
        auto navigator = std::make_shared<RootNavigator>();
        navigator->setIntents(ref.watch(intentRegistryProvider));
        ref.onDispose([navigator] { navigator->dismissAll(); });
        return navigator;
    }};

// The router. The root app watches it for the whole run, so there is exactly one; features call go on it.
inline const Provider<std::shared_ptr<Router>> routerProvider{
    "routerProvider",
    [](Ref& ref) {
        return std::make_shared<Router>(*ref.watch(routeTableProvider), initialLocation,
                                        ref.watch(rootNavigatorKey));
    },
    Lifetime::autoDispose};

} // namespace orvel
