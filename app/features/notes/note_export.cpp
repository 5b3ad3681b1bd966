#include "app/features/notes/note_export.h"

#include "app/core/async/background.h"
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/features/notes/note_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace orvel {

namespace {
const QString untitled = QStringLiteral("Untitled note");

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

// ---- Parsing ---------------------------------------------------------------------------------------------

class BlockParser {
public:
    void text(const QString& text, const QJsonObject& attributes) {
        const QStringList pieces = text.split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) {
                NoteTextRun run{pieces[i], attributes.value(QLatin1String("bold")) == QJsonValue(true),
                                attributes.value(QLatin1String("italic")) == QJsonValue(true),
                                attributes.value(QLatin1String("code")) == QJsonValue(true), std::nullopt};
                if (const QJsonValue link = attributes.value(QLatin1String("link")); link.isString())
                    run.link = link.toString();
                runs_.append(std::move(run));
            }
            if (i + 1 < pieces.size()) finishLine(attributes);
        }
    }

    void embed(const QJsonObject& insert) {
        if (const QJsonValue image = insert.value(QLatin1String("image")); image.isString()) {
            finishLine({});
            blocks_.emplace_back(NoteExportImage{image.toString()});
        }
        if (const QJsonValue table = insert.value(QLatin1String("table"));
            !table.isUndefined() && !table.isNull()) {
            finishLine({});
            NoteExportTable block;
            for (const QStringList& row : NoteTable::decode(table).rows) {
                QList<NoteTextRuns> cells;
                for (const QString& cell : row)
                    cells.append(NoteTextRuns{NoteTextRun{cell}});
                block.rows.append(std::move(cells));
            }
            blocks_.emplace_back(std::move(block));
        }
        if (const QJsonValue code = insert.value(QLatin1String("code"));
            !code.isUndefined() && !code.isNull()) {
            finishLine({});
            const NoteCodeBlock decoded = NoteCodeBlock::decode(code);
            blocks_.emplace_back(NoteExportCodeBlock{decoded.code, decoded.language});
        }
    }

    std::vector<NoteExportBlock> finish() {
        finishLine({});
        return std::move(blocks_);
    }

private:
    void finishLine(const QJsonObject& attributes) {
        if (runs_.isEmpty()) return;
        const QJsonValue header = attributes.value(QLatin1String("header"));
        const QJsonValue list = attributes.value(QLatin1String("list"));
        const QJsonValue checked = attributes.value(QLatin1String("checked"));
        if (header.isDouble() && header.toDouble() == double(header.toInteger())) {
            blocks_.emplace_back(
                NoteExportParagraph{runs_, int(std::clamp<qint64>(header.toInteger(), 1, 6))});
        } else if (list == QJsonValue(QStringLiteral("bullet"))) {
            blocks_.emplace_back(NoteExportListItem{runs_, NoteExportListKind::bullet, false});
        } else if (list == QJsonValue(QStringLiteral("ordered"))) {
            blocks_.emplace_back(NoteExportListItem{runs_, NoteExportListKind::ordered, false});
        } else if (list == QJsonValue(QStringLiteral("checked")) ||
                   list == QJsonValue(QStringLiteral("unchecked")) || checked.isBool()) {
            const bool on = list == QJsonValue(QStringLiteral("checked")) || checked == QJsonValue(true);
            blocks_.emplace_back(NoteExportListItem{runs_, NoteExportListKind::checklist, on});
        } else {
            blocks_.emplace_back(NoteExportParagraph{runs_, std::nullopt});
        }
        runs_.clear();
    }

    NoteTextRuns runs_;
    std::vector<NoteExportBlock> blocks_;
};

// ---- Markdown --------------------------------------------------------------------------------------------

QString plainLine(const QString& text) {
    return QString(text).replace(u'\n', u' ').trimmed();
}

int longestBacktickRun(const QString& text) {
    int longest = 0, current = 0;
    for (QChar c : text) {
        current = c == u'`' ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

// A link or image destination: in angle brackets when it holds a space or a parenthesis, so the Markdown
// link still ends where it should.
QString markdownDestination(const QString& url) {
    if (!url.contains(u' ') && !url.contains(u'(') && !url.contains(u')') && !url.contains(u'\n')) return url;
    QString inner = url;
    inner.replace(u'<', QLatin1String("%3C"))
        .replace(u'>', QLatin1String("%3E"))
        .replace(u'\n', QLatin1String("%0A"));
    return u'<' + inner + u'>';
}

QString markdownRun(const NoteTextRun& run) {
    QString text = run.text;
    text.replace(u'\n', u' ');
    if (text.trimmed().isEmpty()) return text;
    qsizetype start = 0, end = text.size();
    while (text[start].isSpace())
        ++start;
    while (text[end - 1].isSpace())
        --end;
    QString core = text.mid(start, end - start);
    if (run.code) {
        const QString fence(longestBacktickRun(core) + 1, u'`');
        const QString pad = core.startsWith(u'`') || core.endsWith(u'`') ? QStringLiteral(" ") : QString();
        core = fence + pad + core + pad + fence;
    }
    if (run.bold) core = QStringLiteral("**") + core + QStringLiteral("**");
    if (run.italic) core = u'*' + core + u'*';
    if (run.link && isExportableLink(*run.link))
        core = u'[' + core + QStringLiteral("](") + markdownDestination(*run.link) + u')';
    return text.left(start) + core + text.mid(end);
}

QString markdownRuns(const NoteTextRuns& runs) {
    QString text;
    for (const NoteTextRun& run : runs)
        text += markdownRun(run);
    return text;
}

QString markdownLinkValue(const NoteExportLink& link) {
    const QString title = plainLine(link.title);
    if (!link.target) return title;
    return u'[' + title + QStringLiteral("](") + markdownDestination(*link.target) + u')';
}

QString assetsFolderName(const QString& path) {
    return QFileInfo(path).completeBaseName() + QStringLiteral("_assets");
}

template <typename Value> QString joinValues(const QList<NoteExportLink>& links, Value value) {
    QStringList values;
    for (const NoteExportLink& link : links)
        values << value(link);
    return values.join(QStringLiteral(", "));
}

// ---- HTML ------------------------------------------------------------------------------------------------

QString escapeHtml(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        case u'/':
            out += QLatin1String("&#47;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString htmlRun(const NoteTextRun& run) {
    QString html = escapeHtml(run.text);
    if (run.code) html = QStringLiteral("<code class=\"inline\">") + html + QStringLiteral("</code>");
    if (run.bold) html = QStringLiteral("<strong>") + html + QStringLiteral("</strong>");
    if (run.italic) html = QStringLiteral("<em>") + html + QStringLiteral("</em>");
    if (run.link && isExportableLink(*run.link))
        html = QStringLiteral("<a href=\"") + escapeHtml(*run.link) + QStringLiteral("\">") + html +
               QStringLiteral("</a>");
    return html;
}

QString htmlRuns(const NoteTextRuns& runs) {
    QString html;
    for (const NoteTextRun& run : runs)
        html += htmlRun(run);
    return html;
}

QString htmlLinkValue(const NoteExportLink& link) {
    if (!link.target) return escapeHtml(link.title);
    return QStringLiteral("<a href=\"") + escapeHtml(*link.target) + QStringLiteral("\">") +
           escapeHtml(link.title) + QStringLiteral("</a>");
}

QString imageMimeType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg") return QStringLiteral("image/jpeg");
    if (suffix == u"gif") return QStringLiteral("image/gif");
    if (suffix == u"webp") return QStringLiteral("image/webp");
    if (suffix == u"bmp") return QStringLiteral("image/bmp");
    if (suffix == u"svg") return QStringLiteral("image/svg+xml");
    return QStringLiteral("image/png");
}

const QString styleSheet = QStringLiteral(
    ":root{color-scheme:light}"
    "body{margin:0;background:#FBF5EA;color:#14293D;font-family:\"Inter\",system-ui,sans-serif;line-height:1."
    "55}"
    "main{box-sizing:border-box;max-width:820px;margin:0 auto;padding:48px 32px 64px}"
    "h1{font-size:34px;line-height:1.08;margin:0 0 12px}"
    "h2{font-size:24px;margin:32px 0 8px}"
    "h3{font-size:20px;margin:28px 0 8px}"
    "h4,h5,h6{font-size:17px;margin:24px 0 8px}"
    "p{margin:0 0 14px}"
    "a{color:#2D7DA0}"
    "img{display:block;max-width:100%;max-height:520px;margin:18px 0;border-radius:8px}"
    "ul,ol{margin:0 0 14px 24px;padding:0}"
    ".checklist{list-style:none;margin-left:0}"
    ".metadata{display:grid;grid-template-columns:max-content 1fr;gap:4px 14px;margin:0 0 28px;padding:12px "
    "0;"
    "border-top:1px solid rgba(20,41,61,.12);border-bottom:1px solid rgba(20,41,61,.12);color:#4F5E6B;"
    "font-size:13px}"
    ".metadata dt{font-weight:800;color:#14293D}"
    ".metadata dd{margin:0}"
    ".missing-image{display:inline-block;padding:10px 12px;border:1px solid "
    "rgba(20,41,61,.12);border-radius:8px;"
    "background:#F4F6F8;color:#6E7E8C}"
    "table{border-collapse:collapse;width:100%;margin:18px 0}"
    "td,th{border:1px solid rgba(20,41,61,.12);padding:8px 10px;text-align:left}"
    "code.inline{font-family:\"JetBrains Mono\",ui-monospace,SFMono-Regular,Menlo,monospace;font-size:.9em;"
    "padding:1px 5px;background:#F4F6F8;border:1px solid rgba(20,41,61,.12);border-radius:4px}"
    "pre.code{margin:18px 0;padding:14px 16px;background:#F4F6F8;border:1px solid rgba(20,41,61,.12);"
    "border-radius:8px;overflow-x:auto}"
    "pre.code code{font-family:\"JetBrains Mono\",ui-monospace,SFMono-Regular,Menlo,monospace;font-size:13px;"
    "line-height:1.5;white-space:pre;color:#14293D}");

// ---- Files -----------------------------------------------------------------------------------------------

void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw NoteExportError(
            QStringLiteral("Couldn't write %1: %2").arg(path, file.errorString()).toStdString());
}

void writeAssets(const QString& folder, const std::vector<NoteExportImageAsset>& assets) {
    if (std::none_of(assets.begin(), assets.end(), [](const auto& asset) { return asset.available; })) return;
    if (!QDir().mkpath(folder))
        throw NoteExportError(QStringLiteral("Couldn't create %1").arg(folder).toStdString());
    for (const NoteExportImageAsset& asset : assets)
        if (asset.available) writeFile(QDir(folder).filePath(asset.exportName), asset.bytes);
}

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype at = 0) {
    const QByteArray p(prefix);
    return bytes.size() >= at + p.size() && bytes.mid(at, p.size()) == p;
}

QString extensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot).toLower() : QString();
}
} // namespace

// ---- Formats and names ------------------------------------------------------------------------------------

QString noteExportFormatLabel(NoteExportFormat format) {
    switch (format) {
    case NoteExportFormat::markdown:
        return QStringLiteral("Markdown");
    case NoteExportFormat::html:
        return QStringLiteral("HTML");
    case NoteExportFormat::pdf:
        break;
    }
    return QStringLiteral("PDF");
}

QString noteExportFormatExtension(NoteExportFormat format) {
    switch (format) {
    case NoteExportFormat::markdown:
        return QStringLiteral("md");
    case NoteExportFormat::html:
        return QStringLiteral("html");
    case NoteExportFormat::pdf:
        break;
    }
    return QStringLiteral("pdf");
}

QString noteExportFormatMimeType(NoteExportFormat format) {
    switch (format) {
    case NoteExportFormat::markdown:
        return QStringLiteral("text/markdown");
    case NoteExportFormat::html:
        return QStringLiteral("text/html");
    case NoteExportFormat::pdf:
        break;
    }
    return QStringLiteral("application/pdf");
}

QString NoteExportDocument::displayTitle() const {
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? untitled : trimmed;
}

QString noteExportLinkTitle(const Note& note) {
    const QString trimmed = note.title.trimmed();
    return trimmed.isEmpty() ? untitled : trimmed;
}

QString noteExportBasename(const QString& title) {
    const QString lower = title.trimmed().toLower();
    QString base;
    for (QChar c : lower) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (kept)
            base += c;
        else if (!base.endsWith(u'-'))
            base += u'-';
    }
    while (base.startsWith(u'-'))
        base.remove(0, 1);
    while (base.endsWith(u'-'))
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("untitled-note") : base;
}

QString noteExportSuggestedName(const QString& title, NoteExportFormat format) {
    return noteExportBasename(title) + u'.' + noteExportFormatExtension(format);
}

bool isExportableLink(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

std::vector<NoteExportBlock> noteExportBlocksFromDelta(const QJsonArray& operations) {
    BlockParser parser;
    for (const QJsonValue& element : operations) {
        if (!element.isObject()) continue;
        const QJsonObject operation = element.toObject();
        const QJsonValue insert = operation.value(QLatin1String("insert"));
        if (insert.isString())
            parser.text(insert.toString(), operation.value(QLatin1String("attributes")).toObject());
        else if (insert.isObject())
            parser.embed(insert.toObject());
    }
    return parser.finish();
}

NoteExportDocument noteExportDocumentFromDelta(const QString& title, const QJsonArray& operations,
                                               const std::optional<Project>& project,
                                               const std::vector<Tag>& tags, const std::vector<Note>& linksTo,
                                               const std::vector<Note>& linkedFrom) {
    NoteExportDocument document;
    document.title = title;
    if (project) document.projectName = project->name;
    for (const Tag& tag : tags)
        document.tagNames << tag.name;
    std::sort(document.tagNames.begin(), document.tagNames.end());
    for (const Note& note : linksTo)
        document.linksTo.append({noteExportLinkTitle(note), std::nullopt, std::nullopt});
    for (const Note& note : linkedFrom)
        document.linkedFrom.append({noteExportLinkTitle(note), std::nullopt, std::nullopt});
    document.blocks = noteExportBlocksFromDelta(operations);
    return document;
}

// ---- Images
// ------------------------------------------------------------------------------------------------

QString NoteExportImageAsset::originalName() const {
    return QFileInfo(path).fileName();
}

bool isExportableImageFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(1024);
    if (startsWith(head, "\x89PNG\r\n\x1a\n") || startsWith(head, "\xFF\xD8\xFF") ||
        startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return true;
    // TIFF, little- or big-endian: the magic holds a NUL, so it is compared as four bytes.
    if (head.size() >= 4 &&
        (head.left(4) == QByteArray("II*\0", 4) || head.left(4) == QByteArray("MM\0*", 4)))
        return true;
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8)) return true;
    if (startsWith(head, "BM") && head.size() >= 18) {
        // The size of the header that follows the file header is one of the few BMP versions.
        const quint32 dib = quint8(head[14]) | quint8(head[15]) << 8 | quint8(head[16]) << 16 |
                            quint32(quint8(head[17])) << 24;
        if (dib == 12 || dib == 40 || dib == 52 || dib == 56 || dib == 64 || dib == 108 || dib == 124)
            return true;
    }
    if (startsWith(head, "ftyp", 4)) {
        static const QSet<QByteArray> brands{"heic", "heix", "hevc", "hevx", "heim",
                                             "heis", "hevm", "hevs", "mif1", "msf1"};
        if (brands.contains(head.mid(8, 4))) return true;
    }
    QByteArray text = head;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    text = text.trimmed();
    const bool markup = text.startsWith("<?xml") || text.startsWith("<svg") || text.startsWith("<!--") ||
                        text.startsWith("<!DOCTYPE svg");
    return markup && text.contains("<svg");
}

// ---- Exporter
// ----------------------------------------------------------------------------------------------

NoteExporter::NoteExporter(Resolver resolver, NotePdfFontFiles pdfFonts)
    : resolver_(std::move(resolver)), pdfFonts_(std::move(pdfFonts)) {}

std::vector<NoteExportImageAsset> NoteExporter::prepareImages(const NoteExportDocument& document,
                                                              const QString& prefix) const {
    std::vector<NoteExportImageAsset> assets;
    for (const NoteExportBlock& block : document.blocks) {
        const auto* image = std::get_if<NoteExportImage>(&block);
        if (!image) continue;
        NoteExportImageAsset asset;
        asset.path = resolver_ ? resolver_(image->source) : image->source;
        QString extension = extensionOf(asset.path);
        if (extension.isEmpty()) extension = QStringLiteral(".png");
        asset.exportName = prefix + QStringLiteral("image-") + QString::number(assets.size() + 1) + extension;
        if (isExportableImageFile(asset.path)) {
            QFile file(asset.path);
            if (file.open(QIODevice::ReadOnly)) {
                asset.bytes = file.readAll();
                asset.available = true;
            }
        }
        assets.push_back(std::move(asset));
    }
    return assets;
}

QString NoteExporter::renderMarkdown(const NoteExportDocument& document, const QString& path,
                                     const std::vector<NoteExportImageAsset>& assets) {
    QString out;
    auto line = [&out](const QString& text) { out += text + u'\n'; };
    const QString title = plainLine(document.title);
    line(QStringLiteral("# ") + (title.isEmpty() ? untitled : title));
    line({});

    QStringList metadata;
    auto entry = [&metadata](const QString& label, const QString& values) {
        metadata << QStringLiteral("**") + label + QStringLiteral(":** ") + values;
    };
    if (document.projectName) entry(QStringLiteral("Project"), plainLine(*document.projectName));
    if (!document.tagNames.isEmpty())
        entry(QStringLiteral("Tags"), document.tagNames.join(QStringLiteral(", ")));
    if (!document.linksTo.isEmpty())
        entry(QStringLiteral("Links to"), joinValues(document.linksTo, markdownLinkValue));
    if (!document.linkedFrom.isEmpty())
        entry(QStringLiteral("Linked from"), joinValues(document.linkedFrom, markdownLinkValue));
    for (const QString& text : metadata)
        line(text);
    if (!metadata.isEmpty()) line({});

    const QString assetsFolder = assetsFolderName(path);
    size_t imageIndex = 0;
    int counter = 0;
    // Consecutive items form one list, with no empty line after it where the next block ends the list by
    // itself (a heading, a code fence). Text right after an item would be read as part of that item, so
    // a paragraph or an image starts after an empty line, and so does a table: its rows cannot interrupt
    // a paragraph and would join the last item's text.
    bool listOpen = false;
    auto closeList = [&out, &listOpen] {
        if (std::exchange(listOpen, false)) out += u'\n';
    };
    for (const NoteExportBlock& block : document.blocks) {
        bool ordered = false;
        std::visit(Overloaded{
                       [&](const NoteExportParagraph& paragraph) {
                           const QString text = markdownRuns(paragraph.runs).trimmed();
                           if (text.isEmpty()) return;
                           if (paragraph.headingLevel)
                               listOpen = false;
                           else
                               closeList();
                           line(paragraph.headingLevel ? QString(*paragraph.headingLevel, u'#') + u' ' + text
                                                       : text);
                           line({});
                       },
                       [&](const NoteExportListItem& item) {
                           QString marker;
                           switch (item.kind) {
                           case NoteExportListKind::bullet:
                               marker = QStringLiteral("-");
                               break;
                           case NoteExportListKind::ordered:
                               ordered = true;
                               marker = QString::number(++counter) + u'.';
                               break;
                           case NoteExportListKind::checklist:
                               marker = item.checked ? QStringLiteral("- [x]") : QStringLiteral("- [ ]");
                               break;
                           }
                           line(marker + u' ' + markdownRuns(item.runs));
                           listOpen = true;
                       },
                       [&](const NoteExportImage&) {
                           if (imageIndex >= assets.size()) return;
                           const NoteExportImageAsset& asset = assets[imageIndex++];
                           closeList();
                           if (asset.available)
                               line(QStringLiteral("![image](") +
                                    markdownDestination(assetsFolder + u'/' + asset.exportName) + u')');
                           else
                               line(QStringLiteral("[Missing image: ") + asset.originalName() + u']');
                           line({});
                       },
                       [&](const NoteExportTable& table) {
                           qsizetype columns = 0;
                           for (const auto& row : table.rows)
                               columns = std::max(columns, row.size());
                           if (table.rows.isEmpty() || columns == 0) return;
                           closeList();
                           auto rowLine = [&](const QList<NoteTextRuns>& row) {
                               QStringList cells;
                               for (qsizetype c = 0; c < columns; ++c)
                                   cells << (c < row.size()
                                                 ? markdownRuns(row[c]).replace(u'|', QLatin1String("\\|"))
                                                 : QString());
                               line(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) +
                                    QStringLiteral(" |"));
                           };
                           rowLine(table.rows.first());
                           line(QStringLiteral("| ") +
                                QStringList(columns, QStringLiteral("---")).join(QStringLiteral(" | ")) +
                                QStringLiteral(" |"));
                           for (qsizetype r = 1; r < table.rows.size(); ++r)
                               rowLine(table.rows[r]);
                           line({});
                       },
                       [&](const NoteExportCodeBlock& code) {
                           listOpen = false;
                           int fence = 3, run = 0;
                           for (QChar c : code.code + u' ') {
                               if (c == u'`') {
                                   ++run;
                                   continue;
                               }
                               if (run >= fence) fence = run + 1;
                               run = 0;
                           }
                           const QString marks(fence, u'`');
                           line(marks + code.fenceLanguage());
                           for (const QString& codeLine : code.code.split(u'\n'))
                               line(codeLine);
                           line(marks);
                           line({});
                       },
                   },
                   block);
        if (!ordered) counter = 0;
    }
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out + u'\n';
}

QString NoteExporter::htmlPageOpening(const QString& pageTitle) {
    return QStringLiteral("<!doctype html>\n"
                          "<html lang=\"en\">\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>") +
           escapeHtml(pageTitle) +
           QStringLiteral("</title>\n"
                          "<link rel=\"preconnect\" href=\"https://fonts.googleapis.com\">\n"
                          "<link rel=\"preconnect\" href=\"https://fonts.gstatic.com\" crossorigin>\n"
                          "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?"
                          "family=Inter:wght@400;500;700;800&amp;family=JetBrains+Mono:wght@400;600;700&amp;"
                          "display=swap\">\n"
                          "<style>") +
           styleSheet +
           QStringLiteral("</style>\n"
                          "</head>\n"
                          "<body>\n"
                          "<main>\n");
}

QString NoteExporter::htmlPageClosing() {
    return QStringLiteral("</main>\n</body>\n</html>\n");
}

QString NoteExporter::htmlNoteBody(const NoteExportDocument& document,
                                   const std::vector<NoteExportImageAsset>& assets) {
    QString out;
    auto line = [&out](const QString& text) { out += text + u'\n'; };
    line(QStringLiteral("<h1>") + escapeHtml(document.displayTitle()) + QStringLiteral("</h1>"));

    QList<std::pair<QString, QString>> metadata;
    if (document.projectName) metadata.append({QStringLiteral("Project"), escapeHtml(*document.projectName)});
    if (!document.tagNames.isEmpty())
        metadata.append({QStringLiteral("Tags"), escapeHtml(document.tagNames.join(QStringLiteral(", ")))});
    if (!document.linksTo.isEmpty())
        metadata.append({QStringLiteral("Links to"), joinValues(document.linksTo, htmlLinkValue)});
    if (!document.linkedFrom.isEmpty())
        metadata.append({QStringLiteral("Linked from"), joinValues(document.linkedFrom, htmlLinkValue)});
    if (!metadata.isEmpty()) {
        line(QStringLiteral("<dl class=\"metadata\">"));
        for (const auto& [label, values] : metadata) {
            line(QStringLiteral("<dt>") + escapeHtml(label) + QStringLiteral("</dt>"));
            line(QStringLiteral("<dd>") + values + QStringLiteral("</dd>"));
        }
        line(QStringLiteral("</dl>"));
    }

    size_t imageIndex = 0;
    int counter = 0;
    for (const NoteExportBlock& block : document.blocks) {
        bool ordered = false;
        std::visit(
            Overloaded{
                [&](const NoteExportParagraph& paragraph) {
                    if (!paragraph.headingLevel) {
                        line(QStringLiteral("<p>") + htmlRuns(paragraph.runs) + QStringLiteral("</p>"));
                        return;
                    }
                    const QString tag = u'h' + QString::number(std::min(*paragraph.headingLevel + 1, 6));
                    line(u'<' + tag + u'>' + htmlRuns(paragraph.runs) + QStringLiteral("</") + tag + u'>');
                },
                [&](const NoteExportListItem& item) {
                    const QString runs = htmlRuns(item.runs);
                    switch (item.kind) {
                    case NoteExportListKind::bullet:
                        line(QStringLiteral("<ul><li>") + runs + QStringLiteral("</li></ul>"));
                        break;
                    case NoteExportListKind::ordered:
                        ordered = true;
                        line(QStringLiteral("<ol start=\"") + QString::number(++counter) +
                             QStringLiteral("\"><li>") + runs + QStringLiteral("</li></ol>"));
                        break;
                    case NoteExportListKind::checklist:
                        line(QStringLiteral("<ul class=\"checklist\"><li><span>") +
                             (item.checked ? QStringLiteral("☑") : QStringLiteral("☐")) +
                             QStringLiteral("</span> ") + runs + QStringLiteral("</li></ul>"));
                        break;
                    }
                },
                [&](const NoteExportImage&) {
                    if (imageIndex >= assets.size()) return;
                    const NoteExportImageAsset& asset = assets[imageIndex++];
                    if (asset.available)
                        line(QStringLiteral("<img src=\"data:") + imageMimeType(asset.path) +
                             QStringLiteral(";base64,") + QString::fromLatin1(asset.bytes.toBase64()) +
                             QStringLiteral("\" alt=\"image\">"));
                    else
                        line(QStringLiteral("<p class=\"missing-image\">Missing image: ") +
                             escapeHtml(asset.originalName()) + QStringLiteral("</p>"));
                },
                [&](const NoteExportTable& table) {
                    line(QStringLiteral("<table>"));
                    for (const auto& row : table.rows) {
                        line(QStringLiteral("<tr>"));
                        for (const NoteTextRuns& cell : row)
                            line(QStringLiteral("<td>") + htmlRuns(cell) + QStringLiteral("</td>"));
                        line(QStringLiteral("</tr>"));
                    }
                    line(QStringLiteral("</table>"));
                },
                [&](const NoteExportCodeBlock& code) {
                    const QString language = code.fenceLanguage();
                    const QString open = language.isEmpty()
                                             ? QStringLiteral("<code>")
                                             : QStringLiteral("<code class=\"language-") +
                                                   escapeHtml(language) + QStringLiteral("\">");
                    line(QStringLiteral("<pre class=\"code\">") + open + escapeHtml(code.code) +
                         QStringLiteral("</code></pre>"));
                },
            },
            block);
        if (!ordered) counter = 0;
    }
    return out;
}

QCoro::Task<QString> NoteExporter::renderHtml(NoteExportDocument document) const {
    auto render = [this, document = std::move(document)] {
        return htmlPageOpening(document.displayTitle()) + htmlNoteBody(document, prepareImages(document)) +
               htmlPageClosing();
    };
    co_return co_await runInBackground(std::move(render));
}

void NoteExporter::writeNote(const NoteExportDocument& document, NoteExportFormat format,
                             const QString& path) const {
    switch (format) {
    case NoteExportFormat::markdown: {
        const std::vector<NoteExportImageAsset> assets = prepareImages(document);
        writeAssets(QFileInfo(path).dir().filePath(assetsFolderName(path)), assets);
        writeFile(path, renderMarkdown(document, path, assets).toUtf8());
        return;
    }
    case NoteExportFormat::html:
        writeFile(path, (htmlPageOpening(document.displayTitle()) +
                         htmlNoteBody(document, prepareImages(document)) + htmlPageClosing())
                            .toUtf8());
        return;
    case NoteExportFormat::pdf:
        writeFile(path, pdfBytes(document));
        return;
    }
}

QByteArray NoteExporter::pdfBytes(const NoteExportDocument& document) const {
    const NotePdfFonts fonts = NotePdfFonts::load(pdfFonts_);
    return renderNotesPdf({NotePdfNote{document, prepareImages(document), std::nullopt}},
                          document.displayTitle(), fonts);
}

QCoro::Task<QByteArray> NoteExporter::renderPdf(NoteExportDocument document) const {
    auto render = [this, document = std::move(document)] { return pdfBytes(document); };
    co_return co_await runInBackground(std::move(render));
}

QCoro::Task<void> NoteExporter::exportNote(NoteExportDocument document, NoteExportFormat format,
                                           QString path) const {
    auto write = [this, document = std::move(document), format, path] { writeNote(document, format, path); };
    co_await runInBackground(std::move(write));
}

QCoro::Task<QStringList> NoteExporter::exportMany(std::vector<NoteExportDocument> documents, QString folder,
                                                  NoteExportFormat format) const {
    QStringList written;
    QSet<QString> used;
    const QString extension = noteExportFormatExtension(format);
    for (NoteExportDocument& document : documents) {
        const QString base = noteExportBasename(document.title);
        QString path;
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? base : base + u'-' + QString::number(n);
            path = QDir(folder).filePath(name + u'.' + extension);
            if (!used.contains(path) && !QFileInfo::exists(path)) break;
        }
        used.insert(path);
        co_await exportNote(std::move(document), format, path);
        written << path;
    }
    co_return written;
}

} // namespace orvel
