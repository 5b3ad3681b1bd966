#include "app/features/notes/note_export_flows.h"

#include "app/core/notes/note_document.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace orvel {

namespace {
const QString notesModule = QStringLiteral("Orvel.Notes");
} // namespace

namespace detail {

QCoro::Task<std::optional<QString>> pickNoteSaveLocation(FileChooser chooser, QString suggestedName,
                                                         NoteExportFormat format) {
    const QString extension = noteExportFormatExtension(format);
    FileChooserRequest request;
    request.mode = FileChooserMode::save;
    request.title = QStringLiteral("Export as ") + noteExportFormatLabel(format);
    request.suggestedName = suggestedName;
    request.nameFilters = {noteExportFormatLabel(format) + QStringLiteral(" (*.") + extension + u')'};
    request.defaultSuffix = extension;
    QCoro::Task<std::optional<QString>> choosing = chooser(std::move(request));
    std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> pickNoteExportDirectory(FileChooser chooser) {
    FileChooserRequest request;
    request.mode = FileChooserMode::folder;
    request.title = QStringLiteral("Export into a folder");
    request.acceptLabel = QStringLiteral("Export");
    QCoro::Task<std::optional<QString>> choosing = chooser(std::move(request));
    std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

QCoro::Task<std::optional<LinkedNoteExportOptions>>
askLinkedNoteExport(std::shared_ptr<RootNavigator> navigator) {
    const QmlComponentName dialog{notesModule, QStringLiteral("LinkedNoteExportDialog")};
    const QVariant answer = co_await navigator->show(dialog);
    const QVariantMap map = answer.toMap();
    const std::optional<NoteExportFormat> format =
        noteExportFormatNamed(map.value(QStringLiteral("format")).toString());
    if (!format) co_return std::nullopt;
    LinkedNoteExportOptions options;
    options.format = *format;
    options.direction = map.value(QStringLiteral("direction")).toString() == u"both"
                            ? NoteLinkDirection::both
                            : NoteLinkDirection::outbound;
    options.output = map.value(QStringLiteral("output")).toString() == u"separate"
                         ? NoteBundleOutput::separate
                         : NoteBundleOutput::combined;
    co_return options;
}

QCoro::Task<bool> confirmReplaceExportFile(std::shared_ptr<RootNavigator> navigator, QString path) {
    const QmlComponentName dialog{notesModule, QStringLiteral("ReplaceExportFileDialog")};
    const QVariantMap properties{{QStringLiteral("fileName"), notePathLabel(path)}};
    const QVariant answer = co_await navigator->show(dialog, properties);
    co_return answer.isValid() && answer.toBool();
}

} // namespace detail

std::optional<NoteExportFormat> noteExportFormatNamed(const QString& name) {
    if (name == u"markdown") return NoteExportFormat::markdown;
    if (name == u"html") return NoteExportFormat::html;
    if (name == u"pdf") return NoteExportFormat::pdf;
    return std::nullopt;
}

QString ensureNoteExportExtension(const QString& path, NoteExportFormat format) {
    const QString suffix = u'.' + noteExportFormatExtension(format);
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QString noteCountText(int count) {
    return count == 1 ? QStringLiteral("1 note") : QString::number(count) + QStringLiteral(" notes");
}

QString notePathLabel(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString noteExportFailedMessage(NoteExportFormat format, const QString& destination, bool intoFolder) {
    const QString failed = QStringLiteral("Couldn't export ") + noteExportFormatLabel(format) + u'.';
    if (destination.isEmpty()) return failed;
    const QFileInfo info(destination);
    const QString folder = intoFolder ? info.absoluteFilePath() : info.absolutePath();
    const QString problem = folderWriteProblem(folder);
    if (!problem.isEmpty()) return failed + u' ' + problem;
    if (!intoFolder && info.exists() && !info.isWritable())
        return failed + QStringLiteral(" The file “%1” is not writable.").arg(notePathLabel(destination));
    return failed + QStringLiteral(" Check the disk has space and try again.");
}

QCoro::Task<std::optional<QString>> chooseNoteExportFile(NoteSaveLocationPicker picker,
                                                         NoteExportReplaceConfirmer confirmReplace,
                                                         QString title, NoteExportFormat format) {
    const QString suggested = noteExportSuggestedName(title, format);
    // Each call in its own statement: GCC 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<std::optional<QString>> picking = picker(suggested, format);
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!chosen || chosen->isEmpty()) co_return std::nullopt;
    const QString path = ensureNoteExportExtension(*chosen, format);
    if (path != *chosen && QFileInfo::exists(path)) {
        QCoro::Task<bool> asking = confirmReplace(path);
        const bool replace = co_await std::move(asking);
        if (!replace) co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<std::vector<NoteExportDocument>> storedNoteExportDocuments(std::shared_ptr<NotesDao> notesDao,
                                                                       std::vector<Note> notes,
                                                                       QHash<QString, Project> projects) {
    std::vector<NoteExportDocument> documents;
    documents.reserve(notes.size());
    for (const Note& note : notes) {
        const QJsonArray operations = decodeNoteDelta(note);
        const std::vector<Tag> tags = co_await notesDao->getTagsForNote(note.id);
        const std::vector<Note> linksTo = co_await notesDao->getOutboundLinks(note.id);
        const std::vector<Note> linkedFrom = co_await notesDao->getBacklinks(note.id);
        std::optional<Project> project;
        if (note.projectId && projects.contains(*note.projectId)) project = projects.value(*note.projectId);
        documents.push_back(
            noteExportDocumentFromDelta(note.title, operations, project, tags, linksTo, linkedFrom));
    }
    co_return documents;
}

SnackBar* showNoteScreenMessage(SnackBarMessenger* messenger, Timer& hideTimer, const QString& text,
                                const QString& filePath, std::shared_ptr<UrlOpener> opener) {
    if (!messenger) return nullptr;
    QPointer<SnackBar> bar =
        messenger->showSelfDismissing(text, {}, int(SnackBarMessenger::defaultDuration.count()));
    if (!bar) return nullptr;
    if (!filePath.isEmpty()) {
        bar->setLink(notePathLabel(filePath), QUrl::fromLocalFile(filePath));
        if (opener)
            QObject::connect(bar, &SnackBar::linkActivated, bar,
                             [opener](const QUrl& target) { opener->open(target); });
    }
    hideTimer = Timer::singleShot(std::chrono::milliseconds(3000), [bar] {
        if (bar) bar->close(SnackBar::ClosedReason::hidden);
    });
    return bar;
}

} // namespace orvel
