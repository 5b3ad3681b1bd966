#pragma once

// When two links are the same article: the rules every writer of the reading list shares (the reading
// list itself, quick capture and the agent server).

#include <QString>
#include <QUrl>
#include <optional>

namespace orvel {

// The link in the one form that identifies its article: http(s) with a host, scheme and host lower-case,
// no default port, no "www.", no dot segments or trailing slashes, no user-info or fragment, tracking
// parameters (utm_*, fbclid, gclid) dropped and the rest sorted. None for anything else.
std::optional<QString> normalizeArticleUrl(const QString& text);

// The host of the trimmed text, lower-case, without one leading "www."; empty when it has none. The
// scheme is not checked.
QString articleDomain(const QString& text);

// The first http(s) link in free text, as written there (trailing punctuation included), or none.
std::optional<QString> firstHttpUrlIn(const std::optional<QString>& text);

// Hands an http(s) link to the default browser; any other scheme is refused (false), since a saved
// link may come from anywhere.
bool openWebLink(const QUrl& url);

} // namespace orvel
