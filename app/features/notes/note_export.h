#pragma once

#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tags.h"
#include "app/core/state/provider.h"
#include "app/features/notes/note_image_store.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <variant>
#include <vector>

namespace orvel {

// ---- The export document: one note, independent of the file format ---------------------------------------

enum class NoteExportFormat { markdown, html, pdf };
QString noteExportFormatLabel(NoteExportFormat format);     // "Markdown", "HTML", "PDF"
QString noteExportFormatExtension(NoteExportFormat format); // "md", "html", "pdf"
QString noteExportFormatMimeType(NoteExportFormat format);

// A note this one links to or is linked from. Only bundles set a target (where the link points) and an
// anchor name (the linked note's title inside a combined file).
struct NoteExportLink {
    QString title;
    std::optional<QString> target;
    std::optional<QString> anchorName;
    bool operator==(const NoteExportLink&) const = default;
};

struct NoteTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<QString> link;
    bool operator==(const NoteTextRun&) const = default;
};
using NoteTextRuns = QList<NoteTextRun>;

struct NoteExportParagraph {
    NoteTextRuns runs;
    std::optional<int> headingLevel; // 1 to 6; none for body text
    bool operator==(const NoteExportParagraph&) const = default;
};
enum class NoteExportListKind { bullet, ordered, checklist };
struct NoteExportListItem {
    NoteTextRuns runs;
    NoteExportListKind kind = NoteExportListKind::bullet;
    bool checked = false;
    bool operator==(const NoteExportListItem&) const = default;
};
struct NoteExportImage {
    QString source; // the embed's stored path
    bool operator==(const NoteExportImage&) const = default;
};
struct NoteExportTable {
    QList<QList<NoteTextRuns>> rows; // row 0 is the header row
    bool operator==(const NoteExportTable&) const = default;
};
struct NoteExportCodeBlock {
    QString code;
    QString language;
    // Empty for plain text, else the language id.
    QString fenceLanguage() const { return language == u"plaintext" ? QString() : language; }
    bool operator==(const NoteExportCodeBlock&) const = default;
};
using NoteExportBlock = std::variant<NoteExportParagraph, NoteExportListItem, NoteExportImage,
                                     NoteExportTable, NoteExportCodeBlock>;

struct NoteExportDocument {
    QString title; // as stored, may be blank
    std::optional<QString> projectName;
    QStringList tagNames; // sorted by code unit
    QList<NoteExportLink> linksTo;
    QList<NoteExportLink> linkedFrom;
    std::vector<NoteExportBlock> blocks;

    // The title trimmed, or "Untitled note".
    QString displayTitle() const;
};

// The blocks of a stored operation list (decodeNoteDelta): one per non-empty line, image, table and code
// block.
std::vector<NoteExportBlock> noteExportBlocksFromDelta(const QJsonArray& operations);

// The export document of a note: its project's name, its tags' names sorted, and the titles of the notes
// it links to and that link to it (without targets).
NoteExportDocument noteExportDocumentFromDelta(const QString& title, const QJsonArray& operations,
                                               const std::optional<Project>& project,
                                               const std::vector<Tag>& tags, const std::vector<Note>& linksTo,
                                               const std::vector<Note>& linkedFrom);

// A linked note's title as a link shows it: trimmed, or "Untitled note".
QString noteExportLinkTitle(const Note& note);

// The file name of a title: lower case, every run of characters other than a-z and 0-9 one "-", no "-" at
// either end; "untitled-note" when nothing is left.
QString noteExportBasename(const QString& title);
QString noteExportSuggestedName(const QString& title, NoteExportFormat format);

// Whether a run's link may become a link in an export: http, https and mailto only, so an exported page
// never runs script that a paste or an agent put into a note.
bool isExportableLink(const QString& url);

// ---- Images
// ------------------------------------------------------------------------------------------------

// One image of a document, ready to write.
struct NoteExportImageAsset {
    QString path;       // resolved, absolute
    QString exportName; // prefix + "image-" + n + extension
    bool available = false;
    QByteArray bytes; // when available

    // The last component of the path.
    QString originalName() const;
};

// Whether the file is one an export may copy: a regular file whose first bytes are those of a PNG, JPEG,
// GIF, WebP, BMP, TIFF, HEIC/HEIF or SVG image. Anything else (a key file, /etc/passwd) counts as missing.
bool isExportableImageFile(const QString& path);

// ---- Bundles of linked notes
// -------------------------------------------------------------------------------

enum class NoteLinkDirection { outbound, both };
enum class NoteBundleOutput { combined, separate };

struct NoteBundleEntry {
    Note note;
    QJsonArray operations;
    std::optional<Project> project;
    std::vector<Tag> tags;
    std::vector<Note> linksTo;
    std::vector<Note> linkedFrom;
};

struct NoteBundleResult {
    int count = 0;
    QString path; // the combined file, or the folder
    bool operator==(const NoteBundleResult&) const = default;
};

// The notes reached from the starting note by following its links breadth-first (outbound ones, and for
// `both` backlinks too), the starting note first, each once. Empty when the starting note is gone.
QCoro::Task<std::vector<NoteBundleEntry>> collectNoteBundle(std::shared_ptr<NotesDao> notesDao,
                                                            QString noteId, NoteLinkDirection direction,
                                                            QHash<QString, Project> projects);

// A base name per note id, unique within the bundle: its title's base name, then "-2", "-3"... A name is
// free when no earlier entry took it and, with a folder (separate files), no file of that name (plus the
// extension) is there.
QHash<QString, QString> noteBundleBaseNames(const std::vector<NoteBundleEntry>& entries,
                                            const QString& extension, const std::optional<QString>& folder);

// An entry's export document, its links to notes of the bundle pointing at them ("#base" with an anchor in
// a combined file, "base.<extension>" for separate files); links to other notes keep only their titles.
NoteExportDocument noteBundleDocument(const NoteBundleEntry& entry, const QHash<QString, QString>& baseNames,
                                      NoteBundleOutput output, NoteExportFormat format);

// ---- Rendering and writing
// ---------------------------------------------------------------------------------

// An export that cannot be written; what() is a sentence for the log (callers show their own message).
class NoteExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The files of the four faces a PDF embeds: the app's own (qrc:/fonts) unless a test points elsewhere.
struct NotePdfFontFiles {
    QString regular = QStringLiteral(":/fonts/Inter-Regular.otf");
    QString italic = QStringLiteral(":/fonts/Inter-Italic.otf");
    QString bold = QStringLiteral(":/fonts/Inter-Bold.otf");
    QString mono = QStringLiteral(":/fonts/JetBrainsMono-Regular.ttf");
};

// Writes notes as Markdown (with an assets folder of images), self-contained HTML and PDF. Files are
// written whole or not at all (QSaveFile), off the UI thread.
class NoteExporter {
public:
    using Resolver = std::function<QString(const QString&)>;

    explicit NoteExporter(Resolver resolver, NotePdfFontFiles pdfFonts = {});

    // The document's images in block order, numbered from 1, named prefix + "image-" + n + extension.
    std::vector<NoteExportImageAsset> prepareImages(const NoteExportDocument& document,
                                                    const QString& prefix = {}) const;

    // The Markdown of a document; `path` names the assets folder ("<name>_assets" beside it).
    static QString renderMarkdown(const NoteExportDocument& document, const QString& path,
                                  const std::vector<NoteExportImageAsset>& assets);
    QCoro::Task<QString> renderHtml(NoteExportDocument document) const;
    // The pieces of a page, shared with combined bundles.
    static QString htmlPageOpening(const QString& pageTitle);
    static QString htmlNoteBody(const NoteExportDocument& document,
                                const std::vector<NoteExportImageAsset>& assets);
    static QString htmlPageClosing();
    // The A4 PDF of one note, titled by its display title. Fails when a font face does not load.
    QCoro::Task<QByteArray> renderPdf(NoteExportDocument document) const;

    // Writes one note to exactly that path (an existing file is replaced).
    QCoro::Task<void> exportNote(NoteExportDocument document, NoteExportFormat format, QString path) const;
    // Writes each note into the folder under a free name; the paths written, in order.
    QCoro::Task<QStringList> exportMany(std::vector<NoteExportDocument> documents, QString folder,
                                        NoteExportFormat format) const;
    // Writes a bundle: one combined file at `path`, or one file per note into the folder `path`.
    QCoro::Task<NoteBundleResult> exportBundle(std::vector<NoteBundleEntry> entries, NoteExportFormat format,
                                               NoteBundleOutput output, QString path) const;

private:
    void writeNote(const NoteExportDocument& document, NoteExportFormat format, const QString& path) const;
    void writeCombined(const std::vector<NoteBundleEntry>& entries, const QHash<QString, QString>& baseNames,
                       NoteExportFormat format, const QString& path) const;
    QByteArray pdfBytes(const NoteExportDocument& document) const;
    QByteArray combinedPdfBytes(const std::vector<NoteBundleEntry>& entries,
                                const QHash<QString, QString>& baseNames) const;

    Resolver resolver_;
    NotePdfFontFiles pdfFonts_;
};

inline const Provider<std::shared_ptr<const NoteExporter>> noteExporterProvider{
    "noteExporterProvider", [](Ref& ref) {
        std::shared_ptr<const NoteImageStore> store = ref.watch(noteImageStoreProvider);
        return std::make_shared<const NoteExporter>(
            [store](const QString& path) { return store->resolve(path); });
    }};

} // namespace orvel
