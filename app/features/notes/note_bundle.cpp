// Bundles of linked notes: the walk over links, unique base names, links between the notes of a bundle,
// and writing them as separate files or one combined file.
#include "app/core/async/background.h"
#include "app/core/notes/note_document.h"
#include "app/features/notes/note_export.h"
#include "app/features/notes/note_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <deque>

namespace orvel {

namespace {
void writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw NoteExportError(
            QStringLiteral("Couldn't write %1: %2").arg(path, file.errorString()).toStdString());
}

NoteExportLink bundleLink(const Note& note, const QHash<QString, QString>& baseNames, NoteBundleOutput output,
                          const QString& extension) {
    NoteExportLink link{noteExportLinkTitle(note), std::nullopt, std::nullopt};
    const auto base = baseNames.constFind(note.id);
    if (base == baseNames.constEnd()) return link;
    if (output == NoteBundleOutput::separate && extension == u"pdf")
        return link; // PDF files don't link files
    if (output == NoteBundleOutput::combined) {
        link.target = u'#' + *base;
        link.anchorName = *base;
    } else {
        link.target = *base + u'.' + extension;
    }
    return link;
}
} // namespace

QCoro::Task<std::vector<NoteBundleEntry>> collectNoteBundle(std::shared_ptr<NotesDao> notesDao,
                                                            QString noteId, NoteLinkDirection direction,
                                                            QHash<QString, Project> projects) {
    std::vector<NoteBundleEntry> entries;
    std::optional<Note> start = co_await notesDao->getNoteById(noteId);
    if (!start) co_return entries;
    QSet<QString> seen{start->id};
    std::deque<Note> queue{std::move(*start)};
    while (!queue.empty()) {
        NoteBundleEntry entry;
        entry.note = std::move(queue.front());
        queue.pop_front();
        entry.linksTo = co_await notesDao->getOutboundLinks(entry.note.id);
        entry.linkedFrom = co_await notesDao->getBacklinks(entry.note.id);
        entry.operations = decodeNoteDelta(entry.note);
        if (entry.note.projectId) {
            const auto project = projects.constFind(*entry.note.projectId);
            if (project != projects.constEnd()) entry.project = *project;
        }
        entry.tags = co_await notesDao->getTagsForNote(entry.note.id);
        auto visit = [&](const std::vector<Note>& neighbours) {
            for (const Note& neighbour : neighbours) {
                if (seen.contains(neighbour.id)) continue;
                seen.insert(neighbour.id);
                queue.push_back(neighbour);
            }
        };
        visit(entry.linksTo);
        if (direction == NoteLinkDirection::both) visit(entry.linkedFrom);
        entries.push_back(std::move(entry));
    }
    co_return entries;
}

QHash<QString, QString> noteBundleBaseNames(const std::vector<NoteBundleEntry>& entries,
                                            const QString& extension, const std::optional<QString>& folder) {
    QHash<QString, QString> names;
    QSet<QString> usedFiles;
    for (const NoteBundleEntry& entry : entries) {
        const QString base = noteExportBasename(entry.note.title);
        for (int n = 1;; ++n) {
            const QString candidate = n == 1 ? base : base + u'-' + QString::number(n);
            const QString file = candidate + u'.' + extension;
            if (usedFiles.contains(file) || (folder && QFileInfo::exists(QDir(*folder).filePath(file))))
                continue;
            names.insert(entry.note.id, candidate);
            usedFiles.insert(file);
            break;
        }
    }
    return names;
}

NoteExportDocument noteBundleDocument(const NoteBundleEntry& entry, const QHash<QString, QString>& baseNames,
                                      NoteBundleOutput output, NoteExportFormat format) {
    NoteExportDocument document =
        noteExportDocumentFromDelta(entry.note.title, entry.operations, entry.project, entry.tags, {}, {});
    const QString extension = noteExportFormatExtension(format);
    for (const Note& note : entry.linksTo)
        document.linksTo.append(bundleLink(note, baseNames, output, extension));
    for (const Note& note : entry.linkedFrom)
        document.linkedFrom.append(bundleLink(note, baseNames, output, extension));
    return document;
}

void NoteExporter::writeCombined(const std::vector<NoteBundleEntry>& entries,
                                 const QHash<QString, QString>& baseNames, NoteExportFormat format,
                                 const QString& path) const {
    if (format == NoteExportFormat::markdown) {
        QStringList sections;
        std::vector<NoteExportImageAsset> allAssets;
        for (const NoteBundleEntry& entry : entries) {
            const QString base = baseNames.value(entry.note.id);
            const NoteExportDocument document =
                noteBundleDocument(entry, baseNames, NoteBundleOutput::combined, format);
            std::vector<NoteExportImageAsset> assets = prepareImages(document, base + u'-');
            sections << QStringLiteral("<a id=\"") + base + QStringLiteral("\"></a>\n\n") +
                            renderMarkdown(document, path, assets);
            for (auto& asset : assets)
                allAssets.push_back(std::move(asset));
        }
        if (std::any_of(allAssets.begin(), allAssets.end(),
                        [](const auto& asset) { return asset.available; })) {
            const QString folder = QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() +
                                                                  QStringLiteral("_assets"));
            if (!QDir().mkpath(folder))
                throw NoteExportError(QStringLiteral("Couldn't create %1").arg(folder).toStdString());
            for (const NoteExportImageAsset& asset : allAssets)
                if (asset.available) writeBytes(QDir(folder).filePath(asset.exportName), asset.bytes);
        }
        QString text = sections.join(QStringLiteral("\n---\n\n"));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        writeBytes(path, (text + u'\n').toUtf8());
        return;
    }
    if (format == NoteExportFormat::html) {
        const QString title =
            entries.empty() ? QStringLiteral("Notes") : noteExportLinkTitle(entries.front().note);
        QString page = htmlPageOpening(title);
        for (const NoteBundleEntry& entry : entries) {
            const NoteExportDocument document =
                noteBundleDocument(entry, baseNames, NoteBundleOutput::combined, format);
            // Base names hold only a-z, 0-9 and "-": nothing to escape.
            page += QStringLiteral("<section id=\"") + baseNames.value(entry.note.id) +
                    QStringLiteral("\">\n") + htmlNoteBody(document, prepareImages(document)) +
                    QStringLiteral("</section>\n");
        }
        writeBytes(path, (page + htmlPageClosing()).toUtf8());
        return;
    }
    writeBytes(path, combinedPdfBytes(entries, baseNames));
}

QByteArray NoteExporter::combinedPdfBytes(const std::vector<NoteBundleEntry>& entries,
                                          const QHash<QString, QString>& baseNames) const {
    const NotePdfFonts fonts = NotePdfFonts::load(pdfFonts_);
    std::vector<NotePdfNote> notes;
    for (const NoteBundleEntry& entry : entries) {
        NoteExportDocument document =
            noteBundleDocument(entry, baseNames, NoteBundleOutput::combined, NoteExportFormat::pdf);
        std::vector<NoteExportImageAsset> images = prepareImages(document);
        notes.push_back({std::move(document), std::move(images), baseNames.value(entry.note.id)});
    }
    const QString title =
        entries.empty() ? QStringLiteral("Notes") : noteExportLinkTitle(entries.front().note);
    return renderNotesPdf(notes, title, fonts);
}

QCoro::Task<NoteBundleResult> NoteExporter::exportBundle(std::vector<NoteBundleEntry> entries,
                                                         NoteExportFormat format, NoteBundleOutput output,
                                                         QString path) const {
    const QString extension = noteExportFormatExtension(format);
    const int count = int(entries.size());
    if (output == NoteBundleOutput::separate) {
        const QHash<QString, QString> baseNames = noteBundleBaseNames(entries, extension, path);
        for (const NoteBundleEntry& entry : entries) {
            NoteExportDocument document = noteBundleDocument(entry, baseNames, output, format);
            co_await exportNote(std::move(document), format,
                                QDir(path).filePath(baseNames.value(entry.note.id) + u'.' + extension));
        }
        co_return NoteBundleResult{count, path};
    }
    auto write = [this, entries = std::move(entries), format, path, extension] {
        writeCombined(entries, noteBundleBaseNames(entries, extension, std::nullopt), format, path);
    };
    co_await runInBackground(std::move(write));
    co_return NoteBundleResult{count, path};
}

} // namespace orvel
