#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace orvel {

// What a page says about itself, each part only when it says it: Open Graph title and site name, the
// title element, the preview image and the icon as absolute http(s) URLs.
struct ArticlePageMetadata {
    std::optional<QString> openGraphTitle;
    std::optional<QString> titleElement;
    std::optional<QString> siteName;
    std::optional<QUrl> imageUrl;
    std::optional<QUrl> iconUrl;
    bool operator==(const ArticlePageMetadata&) const = default;
};

// Reads the page with an HTML5 parser. The icon is the first rel "icon" link, else the first
// apple-touch-icon one, else "/favicon.ico" of the base's host.
ArticlePageMetadata parseArticleMetadata(const QString& page, const QUrl& base);

// The title to store: a generic current title (empty, the domain, "Home", "Untitled", a bare link...)
// gives way to the Open Graph title, else the title element; any other stays as the user has it.
QString chooseArticleTitle(const QString& current, const QString& domain,
                           const std::optional<QString>& openGraphTitle,
                           const std::optional<QString>& titleElement);

} // namespace orvel
