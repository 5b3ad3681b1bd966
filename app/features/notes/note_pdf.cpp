#include "app/features/notes/note_pdf.h"

#include "app/core/notes/note_code_block.h"
#include "app/plugins/pdf_links/pdf_links.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QMutex>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <dlfcn.h>

namespace orvel {

namespace {

// Text format lengths (margins, padding, borders, image sizes) are in 96-dpi pixels on any device.
qreal pt(qreal points) {
    return points * 96.0 / 72.0;
}

const QColor textColour(0x14, 0x29, 0x3D);
const QColor linkColour(0x2D, 0x7D, 0xA0);
const QColor codeBackground(0xF4, 0xF6, 0xF8);
const QColor labelColour(0x6E, 0x7E, 0x8C);
const QColor hairline(0x14, 0x29, 0x40, 31);

constexpr qreal pageMargin = 44;
// Part of the page margin is the document's own, so a line moved to the next page starts inside that
// page and never shows a sliver at the foot of the one before.
constexpr qreal documentMargin = 2;
constexpr qreal imageBoxHeight = 280;
constexpr qreal defaultTextSize = 12;
constexpr qreal cellPadding = 5;

template <class... Ts> struct Visitors : Ts... { using Ts::operator()...; };

QString loadFace(const QString& path) {
    // Registering a file again would add a second copy of its faces, so each file is registered once.
    static QMutex mutex;
    static QHash<QString, QString> families;
    const QMutexLocker lock(&mutex);
    if (const auto known = families.constFind(path); known != families.constEnd()) return *known;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList found = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (found.isEmpty())
        throw NoteExportError(QStringLiteral("Couldn't load the font %1").arg(path).toStdString());
    families.insert(path, found.first());
    return found.first();
}

// Builds the layout of one or more notes with a cursor that always stands at the end of the document.
class NotePdfLayout {
public:
    NotePdfLayout(QTextDocument& document, const NotePdfFonts& fonts)
        : document_(document), cursor_(&document), fonts_(fonts) {}

    void addNote(const NotePdfNote& note, bool newPage) {
        addTitle(note, newPage);
        addMetadata(note.document);
        size_t imageIndex = 0;
        int counter = 0;
        for (const NoteExportBlock& block : note.document.blocks) {
            bool ordered = false;
            std::visit(Visitors{
                           [&](const NoteExportParagraph& paragraph) { addParagraph(paragraph); },
                           [&](const NoteExportListItem& item) {
                               ordered = item.kind == NoteExportListKind::ordered;
                               addListItem(item, ordered ? ++counter : 0);
                           },
                           [&](const NoteExportImage&) {
                               if (imageIndex < note.images.size()) addImage(note.images[imageIndex++]);
                           },
                           [&](const NoteExportTable& table) { addTable(table); },
                           [&](const NoteExportCodeBlock& code) { addCode(code); },
                       },
                       block);
            if (!ordered) counter = 0;
        }
    }

    // The trailing block after a last box would otherwise add a line of its own.
    void finish() {
        if (fresh_) collapseCurrentBlock();
    }

    const QHash<QString, QTextBlock>& anchors() const { return anchors_; }

private:
    QTextCharFormat sans(std::optional<qreal> size = std::nullopt, bool bold = false) const {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{fonts_.sans});
        if (size) format.setFontPointSize(*size);
        if (bold) format.setFontWeight(QFont::Bold);
        return format;
    }

    QTextCharFormat runFormat(const NoteTextRun& run, std::optional<qreal> size, bool bold) const {
        QTextCharFormat format = sans(size, bold || run.bold);
        format.setForeground(textColour);
        if (run.italic) format.setFontItalic(true);
        if (run.code) {
            // One monospaced face serves every weight and style, so no other face is embedded.
            format.setFontFamilies(QStringList{fonts_.mono});
            format.setFontWeight(QFont::Normal);
            format.setFontItalic(false);
            format.setBackground(codeBackground);
        }
        if (run.link && isExportableLink(*run.link)) {
            format.setForeground(linkColour);
            format.setAnchor(true);
            format.setAnchorHref(notePdfLinkTarget(*run.link));
        }
        return format;
    }

    void insertRuns(const NoteTextRuns& runs, std::optional<qreal> size, bool bold) {
        for (const NoteTextRun& run : runs)
            cursor_.insertText(run.text, runFormat(run, size, bold));
    }

    // Starts a block: the empty one a box left behind, or a new one.
    void startBlock(const QTextBlockFormat& format, const QTextCharFormat& charFormat = {}) {
        if (fresh_) {
            cursor_.setBlockFormat(format);
            cursor_.setBlockCharFormat(charFormat);
            cursor_.setCharFormat(charFormat);
            fresh_ = false;
        } else {
            cursor_.insertBlock(format, charFormat);
        }
    }

    // A table or frame splits the block it is inserted into; the empty block between two boxes takes no
    // room, so only the boxes' own margins space them.
    void beforeBox() {
        if (fresh_) collapseCurrentBlock();
    }

    void afterBox() {
        cursor_ = document_.rootFrame()->lastCursorPosition();
        cursor_.setBlockFormat(QTextBlockFormat());
        cursor_.setBlockCharFormat(QTextCharFormat());
        fresh_ = true;
    }

    void collapseCurrentBlock() {
        QTextBlockFormat format;
        format.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor_.setBlockFormat(format);
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        cursor_.setBlockCharFormat(tiny);
    }

    // The width between the page margins, in points.
    static qreal contentWidth() { return QPageSize(QPageSize::A4).sizePoints().width() - 2 * pageMargin; }

    QTextFrameFormat boxFormat(qreal margin) const {
        QTextFrameFormat format;
        format.setTopMargin(pt(margin));
        format.setBottomMargin(pt(margin));
        format.setPadding(pt(10));
        format.setBorder(pt(1));
        format.setBorderBrush(hairline);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBackground(codeBackground);
        return format;
    }

    void addTitle(const NotePdfNote& note, bool newPage) {
        QTextBlockFormat format;
        format.setBottomMargin(pt(12));
        if (newPage) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCharFormat title = sans(28, true);
        title.setForeground(textColour);
        if (note.anchorName) {
            title.setAnchor(true);
            title.setAnchorNames({*note.anchorName});
        }
        startBlock(format, title);
        // A line feed would start a block of its own.
        cursor_.insertText(QString(note.document.displayTitle()).replace(u'\n', u' '), title);
        if (note.anchorName) anchors_.insert(*note.anchorName, cursor_.block());
    }

    void addMetadata(const NoteExportDocument& document) {
        using Values = QList<NoteExportLink>;
        QList<std::pair<QString, Values>> entries;
        if (document.projectName) entries.append({QStringLiteral("Project"), {{*document.projectName}}});
        if (!document.tagNames.isEmpty())
            entries.append({QStringLiteral("Tags"), {{document.tagNames.join(QStringLiteral(", "))}}});
        if (!document.linksTo.isEmpty()) entries.append({QStringLiteral("Links to"), document.linksTo});
        if (!document.linkedFrom.isEmpty())
            entries.append({QStringLiteral("Linked from"), document.linkedFrom});
        if (entries.isEmpty()) return;

        QTextTableFormat tableFormat;
        tableFormat.setBorderCollapse(true);
        tableFormat.setBorder(0);
        tableFormat.setCellSpacing(0);
        tableFormat.setCellPadding(0);
        tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tableFormat.setBottomMargin(pt(12));
        beforeBox();
        QTextTable* table = cursor_.insertTable(1, 1, tableFormat);
        QTextTableCellFormat cellFormat;
        cellFormat.setTopBorder(pt(1));
        cellFormat.setBottomBorder(pt(1));
        cellFormat.setLeftBorder(0);
        cellFormat.setRightBorder(0);
        cellFormat.setTopBorderBrush(hairline);
        cellFormat.setBottomBorderBrush(hairline);
        cellFormat.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cellFormat.setTopPadding(pt(8));
        cellFormat.setBottomPadding(pt(8));
        table->cellAt(0, 0).setFormat(cellFormat);

        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        QTextBlockFormat line;
        line.setBottomMargin(pt(3));
        QTextCharFormat plain = sans();
        plain.setForeground(textColour);
        QTextCharFormat label = sans(std::nullopt, true);
        label.setForeground(textColour);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i == 0)
                cell.setBlockFormat(line);
            else
                cell.insertBlock(line);
            cell.insertText(entries[i].first + QStringLiteral(": "), label);
            const Values& values = entries[i].second;
            for (qsizetype v = 0; v < values.size(); ++v) {
                if (v > 0) cell.insertText(QStringLiteral(", "), plain);
                QTextCharFormat value = plain;
                if (values[v].anchorName) {
                    value.setForeground(linkColour);
                    value.setAnchor(true);
                    value.setAnchorHref(u'#' + *values[v].anchorName);
                }
                cell.insertText(QString(values[v].title).replace(u'\n', u' '), value);
            }
        }
        afterBox();
    }

    void addParagraph(const NoteExportParagraph& paragraph) {
        static const qreal sizes[] = {22, 18, 15.5, 13.5, 11.5, 11.5};
        const bool heading = paragraph.headingLevel.has_value();
        QTextBlockFormat format;
        format.setTopMargin(heading ? pt(8) : 0);
        format.setBottomMargin(pt(heading ? 7 : 8));
        const qreal size = heading ? sizes[std::clamp(*paragraph.headingLevel, 1, 6) - 1] : 11.5;
        QTextCharFormat base = sans(size, heading);
        base.setForeground(textColour);
        startBlock(format, base);
        insertRuns(paragraph.runs, size, heading);
    }

    void addListItem(const NoteExportListItem& item, int number) {
        // The marker hangs in a 24-point column; wrapped lines align with the item's text.
        QTextBlockFormat format;
        format.setBottomMargin(pt(5));
        format.setLeftMargin(pt(24));
        format.setTextIndent(-pt(24));
        format.setTabPositions({QTextOption::Tab(pt(24), QTextOption::LeftTab)});
        QString marker;
        switch (item.kind) {
        case NoteExportListKind::bullet:
            marker = QStringLiteral("•");
            break;
        case NoteExportListKind::ordered:
            marker = QString::number(number) + u'.';
            break;
        case NoteExportListKind::checklist:
            marker = item.checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            break;
        }
        const QTextCharFormat base = sans();
        startBlock(format, base);
        cursor_.insertText(marker + u'\t', base);
        insertRuns(item.runs, std::nullopt, false);
    }

    void addImage(const NoteExportImageAsset& asset) {
        QImage image;
        if (asset.available) image = QImage::fromData(asset.bytes);
        if (image.isNull()) {
            addMissingImage(asset.originalName());
            return;
        }
        const QString name = QStringLiteral("note-image:%1").arg(++images_);
        document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        const qreal scale = std::min(contentWidth() / image.width(), imageBoxHeight / image.height());
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(pt(image.width() * scale));
        format.setHeight(pt(image.height() * scale));
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTopMargin(pt(10));
        block.setBottomMargin(pt(10));
        startBlock(block);
        cursor_.insertImage(format);
    }

    void addMissingImage(const QString& fileName) {
        const QString text = QStringLiteral("Missing image: ") + QString(fileName).replace(u'\n', u' ');
        QTextCharFormat charFormat = sans();
        charFormat.setForeground(textColour);
        QTextFrameFormat format = boxFormat(10);
        // The box fits its text, as far as the page allows; the text is measured on the PDF device.
        QPaintDevice* device = document_.documentLayout()->paintDevice();
        const qreal textWidth = QFontMetricsF(charFormat.font().resolve(document_.defaultFont()), device)
                                    .horizontalAdvance(text) *
                                96.0 / device->logicalDpiX();
        format.setWidth(QTextLength(QTextLength::FixedLength,
                                    std::min(textWidth + pt(2 * 10 + 2 + 4), pt(contentWidth()))));
        beforeBox();
        QTextFrame* frame = cursor_.insertFrame(format);
        QTextCursor inside = frame->firstCursorPosition();
        inside.setBlockCharFormat(charFormat);
        inside.insertText(text, charFormat);
        afterBox();
    }

    void addTable(const NoteExportTable& table) {
        qsizetype columns = 0;
        for (const auto& row : table.rows)
            columns = std::max(columns, row.size());
        if (table.rows.isEmpty() || columns == 0) return;
        QList<QStringList> cells;
        for (const auto& row : table.rows) {
            QStringList texts;
            for (const NoteTextRuns& cell : row) {
                QString text;
                for (const NoteTextRun& run : cell)
                    text += run.text;
                texts << text.replace(u'\n', u' ');
            }
            while (texts.size() < columns)
                texts << QString();
            cells << texts;
        }
        // A table narrower than its columns can be would run off the page's right edge, and what runs off
        // is not printed: its columns go on in another table below, the header row again at its top.
        const std::vector<qreal> widths = narrowestColumnWidths(cells);
        qsizetype first = 0;
        while (first < columns) {
            qsizetype end = first + 1;
            qreal width = widths[size_t(first)];
            while (end < columns && width + widths[size_t(end)] <= pt(contentWidth())) {
                width += widths[size_t(end)];
                ++end;
            }
            addTableColumns(cells, first, end);
            first = end;
        }
    }

    // The least width each column takes: its widest character, as cells wrap anywhere, with the cell's
    // padding and borders; the header row in bold.
    std::vector<qreal> narrowestColumnWidths(const QList<QStringList>& cells) const {
        QPaintDevice* device = document_.documentLayout()->paintDevice();
        const QFontMetricsF regular(sans().font().resolve(document_.defaultFont()), device);
        const QFontMetricsF bold(sans(std::nullopt, true).font().resolve(document_.defaultFont()), device);
        QHash<QString, qreal> advances[2];
        std::vector<qreal> widths(size_t(cells.first().size()), 0);
        for (qsizetype r = 0; r < cells.size(); ++r) {
            const QFontMetricsF& metrics = r == 0 ? bold : regular;
            QHash<QString, qreal>& known = advances[r == 0 ? 1 : 0];
            for (qsizetype c = 0; c < cells[r].size(); ++c) {
                const QString& text = cells[r][c];
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
                for (qsizetype at = 0, next; at < text.size(); at = next) {
                    next = graphemes.toNextBoundary();
                    if (next < 0) next = text.size();
                    const QString grapheme = text.mid(at, next - at);
                    auto found = known.constFind(grapheme);
                    if (found == known.constEnd())
                        found = known.insert(grapheme, metrics.horizontalAdvance(grapheme) * 96.0 /
                                                           device->logicalDpiX());
                    widths[size_t(c)] = std::max(widths[size_t(c)], *found);
                }
            }
        }
        for (qreal& width : widths)
            width += 2 * pt(cellPadding) + 2 * pt(1) + 1;
        return widths;
    }

    void addTableColumns(const QList<QStringList>& cells, qsizetype first, qsizetype end) {
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setBorder(pt(1));
        format.setBorderBrush(hairline);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(pt(cellPadding));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setTopMargin(pt(8));
        format.setBottomMargin(pt(8));
        format.setHeaderRowCount(1);
        beforeBox();
        QTextTable* textTable = cursor_.insertTable(int(cells.size()), int(end - first), format);
        for (qsizetype r = 0; r < cells.size(); ++r) {
            QTextCharFormat cellFormat = sans(std::nullopt, r == 0);
            cellFormat.setForeground(textColour);
            for (qsizetype c = first; c < end; ++c) {
                if (cells[r][c].isEmpty()) continue;
                QTextCursor cell = textTable->cellAt(int(r), int(c - first)).firstCursorPosition();
                cell.insertText(cells[r][c], cellFormat);
            }
        }
        afterBox();
    }

    void addCode(const NoteExportCodeBlock& code) {
        QTextFrameFormat format = boxFormat(8);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        beforeBox();
        QTextFrame* frame = cursor_.insertFrame(format);
        QTextCursor inside = frame->firstCursorPosition();
        if (!code.fenceLanguage().isEmpty()) {
            QTextBlockFormat labelBlock;
            labelBlock.setBottomMargin(pt(6));
            QTextCharFormat label = sans(8);
            label.setForeground(labelColour);
            inside.setBlockFormat(labelBlock);
            inside.insertText(noteCodeLanguageLabel(code.language), label);
            inside.insertBlock();
        }
        QTextBlockFormat lines;
        lines.setLineHeight(pt(2), QTextBlockFormat::LineDistanceHeight);
        QTextCharFormat mono;
        mono.setFontFamilies(QStringList{fonts_.mono});
        mono.setFontPointSize(9.5);
        mono.setForeground(textColour);
        inside.setBlockFormat(lines);
        inside.setBlockCharFormat(mono);
        // insertText turns each line feed into a new block of the same formats.
        inside.insertText(QString(code.code).remove(u'\r'), mono);
        afterBox();
    }

    QTextDocument& document_;
    QTextCursor cursor_;
    const NotePdfFonts& fonts_;
    bool fresh_ = true;
    int images_ = 0;
    QHash<QString, QTextBlock> anchors_;
};

// The library that links anchors to pages, loaded with the first combined export rather than with the app:
// qpdf and the TLS stack it links cost every start time and memory otherwise. It lies beside the binary
// holding this code.
struct NotePdfLinksLibrary {
    OrvelPdfLinkAnchorsFunction linkAnchors = nullptr;
    OrvelPdfLinksFreeFunction release = nullptr;
    QString problem;
};

const NotePdfLinksLibrary& notePdfLinksLibrary() {
    static const NotePdfLinksLibrary loaded = [] {
        NotePdfLinksLibrary library;
        Dl_info self{};
        if (!::dladdr(reinterpret_cast<void*>(&notePdfLinksLibrary), &self) || !self.dli_fname) {
            library.problem = QStringLiteral("its library could not be found");
            return library;
        }
        QLibrary file(QFileInfo(QFile::decodeName(self.dli_fname))
                          .absoluteDir()
                          .filePath(QString::fromLatin1(pdf_links::libraryName)));
        file.setLoadHints(QLibrary::PreventUnloadHint);
        if (!file.load()) {
            library.problem = file.errorString();
            return library;
        }
        library.linkAnchors =
            reinterpret_cast<OrvelPdfLinkAnchorsFunction>(file.resolve(pdf_links::linkAnchorsSymbol));
        library.release = reinterpret_cast<OrvelPdfLinksFreeFunction>(file.resolve(pdf_links::freeSymbol));
        if (!library.linkAnchors || !library.release) library.problem = file.errorString();
        return library;
    }();
    return loaded;
}

// Each "#name" link becomes a jump to the top of the page holding that anchor; one to an anchor that is
// not in the file is dropped.
QByteArray linkAnchorsToPages(const QByteArray& pdf, const QHash<QString, int>& anchorPages) {
    const std::string failed = "Couldn't link the notes of the PDF: ";
    const NotePdfLinksLibrary& library = notePdfLinksLibrary();
    if (!library.problem.isEmpty()) throw NoteExportError(failed + library.problem.toStdString());
    std::vector<QByteArray> names;
    std::vector<OrvelPdfAnchor> anchors;
    names.reserve(size_t(anchorPages.size()));
    anchors.reserve(size_t(anchorPages.size()));
    for (auto anchor = anchorPages.constBegin(); anchor != anchorPages.constEnd(); ++anchor) {
        names.push_back(anchor.key().toUtf8());
        anchors.push_back({names.back().constData(), size_t(names.back().size()), anchor.value()});
    }
    OrvelPdfLinksResult result =
        library.linkAnchors(pdf.constData(), size_t(pdf.size()), anchors.data(), anchors.size());
    const QByteArray linked = result.pdf ? QByteArray(result.pdf, qsizetype(result.size)) : QByteArray();
    const std::string problem = result.error ? std::string(result.error) : std::string("out of memory");
    library.release(&result);
    if (linked.isNull()) throw NoteExportError(failed + problem);
    return linked;
}

} // namespace

NotePdfFonts NotePdfFonts::load(const NotePdfFontFiles& files) {
    NotePdfFonts fonts;
    fonts.sans = loadFace(files.regular);
    loadFace(files.italic);
    loadFace(files.bold);
    fonts.mono = loadFace(files.mono);
    return fonts;
}

QString notePdfLinkTarget(const QString& url) {
    // Letters, digits, the reserved characters that shape a URL and the escapes already there ("%"
    // before two hex digits) stay; every other byte of the UTF-8 form, "(", ")", "\" and a lone "%"
    // among them, is escaped.
    static const QByteArray kept = "-._~!#$&'*+,/:;=?@[]";
    const QByteArray bytes = url.toUtf8();
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        const bool escape = c == '%' && i + 2 < bytes.size() &&
                            std::isxdigit(static_cast<unsigned char>(bytes[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(bytes[i + 2]));
        if ((byte < 0x80 && std::isalnum(byte)) || kept.contains(c) || escape)
            out += QChar(byte);
        else
            out += QStringLiteral("%%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

QByteArray renderNotesPdf(const std::vector<NotePdfNote>& notes, const QString& title,
                          const NotePdfFonts& fonts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(pageMargin - documentMargin, pageMargin - documentMargin,
                                               pageMargin - documentMargin, pageMargin - documentMargin),
                                     QPageLayout::Point));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Orvel"));

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    // No page size while the notes go in: the layout then waits, where it would otherwise lay out the
    // whole table again after each cell (a 200 by 50 table never finished).
    document.setPageSize(QSizeF(0, 0));
    document.setDocumentMargin(pt(documentMargin));
    QFont base(fonts.sans);
    base.setPointSizeF(defaultTextSize);
    document.setDefaultFont(base);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);

    NotePdfLayout layout(document, fonts);
    for (size_t i = 0; i < notes.size(); ++i)
        layout.addNote(notes[i], i > 0);
    layout.finish();
    // With a page size of its own the document prints as laid out: no extra margins or page numbers.
    // Setting it lays the document out once.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());

    QHash<QString, int> anchorPages;
    const qreal pageHeight = document.pageSize().height();
    for (auto anchor = layout.anchors().constBegin(); anchor != layout.anchors().constEnd(); ++anchor) {
        const QRectF rect = document.documentLayout()->blockBoundingRect(anchor.value());
        anchorPages.insert(anchor.key(), int(rect.top() / pageHeight));
    }

    document.print(&writer);
    buffer.close();
    if (bytes.isEmpty()) throw NoteExportError("The PDF writer produced no file");
    return anchorPages.isEmpty() ? bytes : linkAnchorsToPages(bytes, anchorPages);
}

} // namespace orvel
