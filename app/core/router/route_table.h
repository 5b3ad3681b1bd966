#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace orvel {

struct RouteMatch;

// One route: a path (a top-level "/notes", or a child segment such as ":id"), the page it shows or where it
// redirects, and its child routes. A segment that starts with a colon is a path parameter.
struct Route {
    QString path;
    // What the shell shows, by the screen's type name; empty for a route that only redirects.
    QString page;
    // The QML module the screen belongs to ("Orvel.Notes").
    QString module;
    QString title;
    // Fixed arguments of the page (which schedule the Tasks screen shows, say).
    QVariantMap arguments;
    // Where to go instead, or none to stay. Only the most specific matched route's redirect runs, so a
    // parent's redirect never captures its children's locations.
    std::function<std::optional<QString>(const RouteMatch&)> redirect;
    std::vector<Route> children;
};

// A location matched against a route table.
struct RouteMatch {
    // The location as matched: the path without a trailing slash, with any query kept.
    QString location;
    // The matched route's full path, such as "/notes/:id".
    QString pattern;
    QString page;
    QString module;
    QString title;
    QVariantMap arguments;
    // Path parameters, percent-decoded; always present for the routes that declare them.
    QHash<QString, QString> parameters;

    bool operator==(const RouteMatch&) const = default;
};

// Resolves locations against a fixed list of routes.
class RouteTable {
public:
    // fallback is where an unknown location goes; it must name a page of the table.
    RouteTable(std::vector<Route> routes, QString fallback);

    // The route the location's path names, without following redirects; none when no route matches.
    std::optional<RouteMatch> match(const QString& location) const;
    // The page the location leads to, after redirects. An unknown location, and redirects that go round in
    // circles, lead to the fallback.
    RouteMatch resolve(const QString& location) const;

    const std::vector<Route>& routes() const { return routes_; }
    const QString& fallback() const { return fallback_; }

private:
    std::vector<Route> routes_;
    QString fallback_;
};

} // namespace orvel
