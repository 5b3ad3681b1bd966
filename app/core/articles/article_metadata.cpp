#include "app/core/articles/article_metadata.h"

#include <QStringList>
#include <gumbo.h>
#include <memory>
#include <vector>

namespace orvel {

namespace {

// Trimmed, each run of white space one blank; empty is nothing.
std::optional<QString> clean(const QString& text) {
    QString simplified = text.simplified();
    if (simplified.isEmpty()) return std::nullopt;
    return simplified;
}

std::optional<QUrl> resolveAgainst(const QUrl& base, const QString& reference) {
    const auto cleaned = clean(reference);
    if (!cleaned) return std::nullopt;
    const QUrl relative(*cleaned, QUrl::TolerantMode);
    if (!relative.isValid()) return std::nullopt;
    const QUrl resolved = base.resolved(relative);
    const QString scheme = resolved.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || !resolved.isValid()) return std::nullopt;
    return resolved;
}

QString attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

bool hasAttribute(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

QString textOf(const GumboNode& node) {
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_CDATA || node.type == GUMBO_NODE_WHITESPACE)
        return QString::fromUtf8(node.v.text.text);
    if (node.type != GUMBO_NODE_ELEMENT) return {};
    QString text;
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        text += textOf(*static_cast<const GumboNode*>(children.data[i]));
    return text;
}

// The elements of the document in document order.
void collect(const GumboNode& node, std::vector<const GumboElement*>& out) {
    if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) return;
    out.push_back(&node.v.element);
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        collect(*static_cast<const GumboNode*>(children.data[i]), out);
}

} // namespace

ArticlePageMetadata parseArticleMetadata(const QString& page, const QUrl& base) {
    const QByteArray utf8 = page.toUtf8();
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())),
        [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
    std::vector<const GumboElement*> elements;
    if (output && output->root) collect(*output->root, elements);

    const auto metaValue = [&elements](const QString& wanted) -> std::optional<QString> {
        for (const GumboElement* e : elements) {
            if (e->tag != GUMBO_TAG_META) continue;
            const QString key =
                hasAttribute(*e, "property") ? attribute(*e, "property") : attribute(*e, "name");
            if (key.toLower() != wanted) continue;
            if (auto content = clean(attribute(*e, "content"))) return content;
        }
        return std::nullopt;
    };

    ArticlePageMetadata metadata;
    metadata.openGraphTitle = metaValue(QStringLiteral("og:title"));
    metadata.siteName = metaValue(QStringLiteral("og:site_name"));
    if (const auto image = metaValue(QStringLiteral("og:image")))
        metadata.imageUrl = resolveAgainst(base, *image);
    for (const GumboElement* e : elements) {
        if (e->tag != GUMBO_TAG_TITLE) continue;
        QString text;
        for (unsigned i = 0; i < e->children.length; ++i)
            text += textOf(*static_cast<const GumboNode*>(e->children.data[i]));
        metadata.titleElement = clean(text);
        break;
    }

    std::optional<QUrl> touchIcon;
    for (const GumboElement* e : elements) {
        if (e->tag != GUMBO_TAG_LINK || !hasAttribute(*e, "rel") || !hasAttribute(*e, "href")) continue;
        const auto href = resolveAgainst(base, attribute(*e, "href"));
        if (!href) continue;
        const QStringList rel = attribute(*e, "rel").toLower().simplified().split(u' ', Qt::SkipEmptyParts);
        if (rel.contains(u"icon")) {
            metadata.iconUrl = href;
            break;
        }
        if (!touchIcon &&
            (rel.contains(u"apple-touch-icon") || rel.contains(u"apple-touch-icon-precomposed")))
            touchIcon = href;
    }
    if (!metadata.iconUrl)
        metadata.iconUrl = touchIcon ? touchIcon : resolveAgainst(base, QStringLiteral("/favicon.ico"));
    return metadata;
}

QString chooseArticleTitle(const QString& current, const QString& domain,
                           const std::optional<QString>& openGraphTitle,
                           const std::optional<QString>& titleElement) {
    const QString lowered = current.trimmed().toLower();
    static const QStringList placeholders{QStringLiteral("new tab"), QStringLiteral("untitled"),
                                          QStringLiteral("start page"), QStringLiteral("home")};
    const bool generic = lowered.isEmpty() || lowered == domain.toLower() || placeholders.contains(lowered) ||
                         lowered.startsWith(u"http://") || lowered.startsWith(u"https://");
    if (!generic) return current;
    if (openGraphTitle) return *openGraphTitle;
    if (titleElement) return *titleElement;
    return current;
}

} // namespace orvel
