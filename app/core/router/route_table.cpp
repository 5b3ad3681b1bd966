#include "app/core/router/route_table.h"

#include <QStringList>
#include <QUrl>
#include <span>

namespace orvel {

namespace {

// A chain of redirects longer than this is a loop in the table.
constexpr int maxRedirects = 8;

struct SplitLocation {
    QString path;   // starts with a slash, no trailing slash except for the root
    QString suffix; // the query and fragment, as given
};

SplitLocation split(const QString& location) {
    qsizetype cut = -1;
    for (qsizetype i = 0; i < location.size() && cut < 0; ++i) {
        if (location[i] == QLatin1Char('?') || location[i] == QLatin1Char('#')) cut = i;
    }
    SplitLocation parts{cut < 0 ? location : location.left(cut), cut < 0 ? QString() : location.mid(cut)};
    if (!parts.path.startsWith(QLatin1Char('/'))) parts.path.prepend(QLatin1Char('/'));
    while (parts.path.size() > 1 && parts.path.endsWith(QLatin1Char('/')))
        parts.path.chop(1);
    return parts;
}

QStringList segmentsOf(const QString& path) {
    const QString trimmed = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return trimmed.isEmpty() ? QStringList() : trimmed.split(QLatin1Char('/'));
}

const Route* matchRoute(const Route& route, std::span<const QString> segments, RouteMatch& match) {
    const QStringList own = segmentsOf(route.path);
    if (static_cast<std::size_t>(own.size()) > segments.size()) return nullptr;
    RouteMatch attempt = match;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QString& expected = own[i];
        const QString& actual = segments[static_cast<std::size_t>(i)];
        if (expected.startsWith(QLatin1Char(':'))) {
            if (actual.isEmpty()) return nullptr;
            attempt.parameters.insert(expected.mid(1), QUrl::fromPercentEncoding(actual.toUtf8()));
        } else if (expected != actual) {
            return nullptr;
        }
    }
    if (!attempt.pattern.endsWith(QLatin1Char('/'))) attempt.pattern += QLatin1Char('/');
    attempt.pattern += own.join(QLatin1Char('/'));
    const auto rest = segments.subspan(static_cast<std::size_t>(own.size()));
    if (rest.empty()) {
        match = std::move(attempt);
        return &route;
    }
    for (const Route& child : route.children) {
        RouteMatch deeper = attempt;
        if (const Route* found = matchRoute(child, rest, deeper)) {
            match = std::move(deeper);
            return found;
        }
    }
    return nullptr;
}

struct Found {
    const Route* route = nullptr;
    RouteMatch match;
};

Found find(const std::vector<Route>& routes, const QString& location) {
    const SplitLocation parts = split(location);
    const QStringList segments = segmentsOf(parts.path);
    const std::vector<QString> list(segments.begin(), segments.end());
    for (const Route& route : routes) {
        Found found;
        found.route = matchRoute(route, list, found.match);
        if (!found.route) continue;
        found.match.location = parts.path + parts.suffix;
        found.match.page = found.route->page;
        found.match.module = found.route->module;
        found.match.title = found.route->title;
        found.match.arguments = found.route->arguments;
        return found;
    }
    return {};
}

} // namespace

RouteTable::RouteTable(std::vector<Route> routes, QString fallback)
    : routes_(std::move(routes)), fallback_(std::move(fallback)) {}

std::optional<RouteMatch> RouteTable::match(const QString& location) const {
    Found found = find(routes_, location);
    if (!found.route) return std::nullopt;
    return std::move(found.match);
}

RouteMatch RouteTable::resolve(const QString& location) const {
    QString current = location;
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        const Found found = find(routes_, current);
        if (!found.route) break;
        if (found.route->redirect) {
            if (auto target = found.route->redirect(found.match)) {
                current = std::move(*target);
                continue;
            }
        }
        if (!found.route->page.isEmpty()) return found.match;
        break;
    }
    const Found fallback = find(routes_, fallback_);
    Q_ASSERT_X(fallback.route && !fallback.route->page.isEmpty(), "RouteTable",
               "the fallback must name a page");
    return fallback.match;
}

} // namespace orvel
