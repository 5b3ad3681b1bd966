#include "app/core/articles/article_url.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <utility>
#include <vector>

namespace orvel {

namespace {

// The parsed link when it is http(s) with a host.
std::optional<QUrl> parseHttpUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

QString formDecode(QString part) {
    part.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// Form encoding: unreserved characters kept, space as "+", everything else as UTF-8 escapes.
QString formEncode(const QString& text) {
    QString out;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~')
            out += QChar(c);
        else if (c == ' ')
            out += u'+';
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

QString withoutWww(const QString& host) {
    return host.startsWith(u"www.") ? host.mid(4) : host;
}

} // namespace

std::optional<QString> normalizeArticleUrl(const QString& text) {
    const std::optional<QUrl> parsed = parseHttpUrl(text);
    if (!parsed) return std::nullopt;
    // Resolving a link against itself removes its dot segments (RFC 3986, 5.2.4).
    const QUrl url = parsed->resolved(*parsed);
    const QString scheme = url.scheme().toLower();

    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& part : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        const QString key = formDecode(equals < 0 ? part : part.left(equals));
        const QString value = equals < 0 ? QString() : formDecode(part.mid(equals + 1));
        if (key.startsWith(u"utm_") || key == u"fbclid" || key == u"gclid") continue;
        pairs.emplace_back(key, value);
    }
    // QString compares by UTF-16 code units.
    std::sort(pairs.begin(), pairs.end());

    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);

    QString host = withoutWww(url.host(QUrl::FullyEncoded).toLower());
    if (host.contains(u':')) host = u'[' + host + u']';
    QString result = scheme + QStringLiteral("://") + host;
    const int defaultPort = scheme == u"https" ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort) result += u':' + QString::number(url.port());
    result += path;
    if (!pairs.empty()) {
        QStringList encoded;
        for (const auto& [key, value] : pairs)
            encoded << formEncode(key) + u'=' + formEncode(value);
        result += u'?' + encoded.join(u'&');
    }
    return result;
}

QString articleDomain(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid()) return {};
    return withoutWww(url.host().toLower());
}

std::optional<QString> firstHttpUrlIn(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Free text, not markup: a link runs to the first blank, angle bracket or double quote.
    static const QRegularExpression link(QStringLiteral(R"(https?://[^\s<>"]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(*text); it.hasNext();) {
        const QString candidate = it.next().captured();
        if (parseHttpUrl(candidate)) return candidate;
    }
    return std::nullopt;
}

bool openWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https")) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace orvel
