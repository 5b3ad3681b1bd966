#include "host/note_drop/dropped_items.h"

#include "engine/protocol/note_drop.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>
#include <optional>

namespace orvel::host {

namespace note_drop_contract = protocol::note_drop;

namespace {

// Browsers write "text/x-moz-url" in UTF-16 (a few in UTF-8): a zero byte tells which.
QString decodeMozUrl(const QByteArray& bytes) {
    if (!bytes.contains('\0')) return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf16);
    return decoder.decode(bytes);
}

// A URL line and a title line, as both browser formats carry a link.
struct NamedLink {
    QString url;
    QString title;
};

// The first link with a title, else the first without. Some sources (Qt's own, for one) write
// "text/x-moz-url" with the URL alone.
std::optional<NamedLink> namedLink(const QMimeData& data) {
    std::optional<NamedLink> untitled;
    for (const auto& [format, utf16] : {std::pair{QStringLiteral("text/x-moz-url"), true},
                                        std::pair{QStringLiteral("_NETSCAPE_URL"), false}}) {
        const QByteArray bytes = data.data(format);
        if (bytes.isEmpty()) continue;
        const QString text = utf16 ? decodeMozUrl(bytes) : QString::fromUtf8(bytes);
        const QStringList lines = QString(text).remove(QChar::Null).split(QLatin1Char('\n'));
        const NamedLink link{lines.value(0).trimmed(), lines.value(1).trimmed()};
        if (link.url.isEmpty()) continue;
        if (!link.title.isEmpty()) return link;
        if (!untitled) untitled = link;
    }
    return untitled;
}

} // namespace

engine::ChannelList droppedItems(const QMimeData& data) {
    engine::ChannelList items;
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) items.push_back(note_drop_contract::fileItem(url.toLocalFile()));
    if (!items.empty()) return items;

    for (const auto& [format, extension] :
         {std::pair{QStringLiteral("image/png"), QStringLiteral(".png")},
          std::pair{QStringLiteral("image/tiff"), QStringLiteral(".tiff")}}) {
        const QByteArray bytes = data.data(format);
        if (!bytes.isEmpty()) return {note_drop_contract::imageBytesItem(bytes, extension)};
    }

    const std::optional<NamedLink> link = namedLink(data);
    // Some sources carry a link only in the browsers' own format.
    QUrl first = urls.isEmpty() ? QUrl() : urls.first();
    if (first.isEmpty() && link) first = QUrl(link->url);
    if (first.isEmpty()) return {};
    const QString url = first.toString(QUrl::FullyEncoded);
    std::optional<QString> name;
    if (link && !link->title.isEmpty() && QUrl(link->url) == first) name = link->title;
    return {note_drop_contract::urlItem(url, name)};
}

} // namespace orvel::host
