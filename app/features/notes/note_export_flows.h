#pragma once

#include "app/core/database/daos/notes_dao.h"
#include "app/core/platform/file_chooser.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "app/features/notes/note_export.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The save dialog of an export: the suggested file name and the format in, the chosen path or nothing out.
using NoteSaveLocationPicker =
    std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, NoteExportFormat format)>;
// The folder dialog of an export ("Export"): the chosen folder or nothing.
using NoteExportDirectoryPicker = std::function<QCoro::Task<std::optional<QString>>()>;

// What the linked-notes export dialog answers.
struct LinkedNoteExportOptions {
    NoteExportFormat format = NoteExportFormat::markdown;
    NoteLinkDirection direction = NoteLinkDirection::outbound;
    NoteBundleOutput output = NoteBundleOutput::combined;
    bool operator==(const LinkedNoteExportOptions&) const = default;
};
using LinkedNoteExportAsker = std::function<QCoro::Task<std::optional<LinkedNoteExportOptions>>()>;

// Asks before an export replaces a file the save dialog did not ask about; true to replace.
using NoteExportReplaceConfirmer = std::function<QCoro::Task<bool>(QString path)>;

namespace detail {
QCoro::Task<std::optional<QString>> pickNoteSaveLocation(FileChooser chooser, QString suggestedName,
                                                         NoteExportFormat format);
QCoro::Task<std::optional<QString>> pickNoteExportDirectory(FileChooser chooser);
QCoro::Task<std::optional<LinkedNoteExportOptions>>
askLinkedNoteExport(std::shared_ptr<RootNavigator> navigator);
QCoro::Task<bool> confirmReplaceExportFile(std::shared_ptr<RootNavigator> navigator, QString path);
} // namespace detail

// The app's file chooser and its dialogs through the root navigator (LinkedNoteExportDialog,
// ReplaceExportFileDialog); tests override them.
inline const Provider<NoteSaveLocationPicker> noteSaveLocationPickerProvider{
    "noteSaveLocationPickerProvider", [](Ref& ref) {
        FileChooser chooser = ref.watch(fileChooserProvider);
        return NoteSaveLocationPicker([chooser](QString name, NoteExportFormat format) {
            return detail::pickNoteSaveLocation(chooser, std::move(name), format);
        });
    }};
inline const Provider<NoteExportDirectoryPicker> noteExportDirectoryPickerProvider{
    "noteExportDirectoryPickerProvider", [](Ref& ref) {
        FileChooser chooser = ref.watch(fileChooserProvider);
        return NoteExportDirectoryPicker([chooser] { return detail::pickNoteExportDirectory(chooser); });
    }};
inline const Provider<LinkedNoteExportAsker> linkedNoteExportAskerProvider{
    "linkedNoteExportAskerProvider", [](Ref& ref) {
        std::shared_ptr<RootNavigator> navigator = ref.watch(rootNavigatorKey);
        return LinkedNoteExportAsker([navigator] { return detail::askLinkedNoteExport(navigator); });
    }};
inline const Provider<NoteExportReplaceConfirmer> noteExportReplaceConfirmerProvider{
    "noteExportReplaceConfirmerProvider", [](Ref& ref) {
        std::shared_ptr<RootNavigator> navigator = ref.watch(rootNavigatorKey);
        return NoteExportReplaceConfirmer([navigator](QString path) {
            return detail::confirmReplaceExportFile(navigator, std::move(path));
        });
    }};

// The menus name formats "markdown", "html" and "pdf".
std::optional<NoteExportFormat> noteExportFormatNamed(const QString& name);

// The path with "." and the format's extension appended, unless it already ends so in any letter case.
QString ensureNoteExportExtension(const QString& path, NoteExportFormat format);

// "1 note", "3 notes".
QString noteCountText(int count);

// The part of a path after its last "/" (a folder's trailing "/" aside), or the whole path.
QString notePathLabel(const QString& path);

// "Couldn't export HTML.", followed by why the destination could not take it when that can be told: the
// file written, or the folder written into when `intoFolder`.
QString noteExportFailedMessage(NoteExportFormat format, const QString& destination = {},
                                bool intoFolder = false);

// The file an export writes: the save dialog with the title's suggested name, then the extension when the
// typed name lacks it. The dialog asked before replacing the name it returned, but not the one with the
// added extension, so an existing file there is replaced only after asking. Nothing when cancelled.
QCoro::Task<std::optional<QString>> chooseNoteExportFile(NoteSaveLocationPicker picker,
                                                         NoteExportReplaceConfirmer confirmReplace,
                                                         QString title, NoteExportFormat format);

// The export documents of stored notes, read one after the other: content, tags and both link lists.
QCoro::Task<std::vector<NoteExportDocument>> storedNoteExportDocuments(std::shared_ptr<NotesDao> notesDao,
                                                                       std::vector<Note> notes,
                                                                       QHash<QString, Project> projects);

// A notes screen's message: a snack bar of 4 s that the page's timer also hides after 3 s. With a link,
// the file name follows the text and opens the file. Nothing without a messenger.
SnackBar* showNoteScreenMessage(SnackBarMessenger* messenger, Timer& hideTimer, const QString& text,
                                const QString& filePath = {}, std::shared_ptr<UrlOpener> opener = {});

} // namespace orvel
