#pragma once

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/platform/file_chooser.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/state/provider.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Asks 'Delete "<title>"?' on the root navigator; true only when the user pressed "Delete" (dismissing
// the dialog keeps the note).
QCoro::Task<bool> confirmDeleteNote(RootNavigator& navigator, QString title);

// Shows one image file over the whole window ("NoteImageZoom"); completes when it closes.
QCoro::Task<void> showNoteImageZoom(std::shared_ptr<RootNavigator> navigator, QString path);

// The file dialog of "Insert image": the chosen local path, or nothing when cancelled.
using NoteImagePicker = std::function<QCoro::Task<std::optional<QString>>()>;

namespace detail {
QCoro::Task<std::optional<QString>> pickNoteImage(FileChooser chooser);
} // namespace detail

// The app's file chooser; tests override it.
inline const Provider<NoteImagePicker> noteImagePickerProvider{
    "noteImagePickerProvider", [](Ref& ref) {
        FileChooser chooser = ref.watch(fileChooserProvider);
        return NoteImagePicker([chooser] { return detail::pickNoteImage(chooser); });
    }};

// The editors of a code block and of a table, shown over the page; the edited block, or nothing when
// cancelled.
using NoteCodeEditor = std::function<QCoro::Task<std::optional<NoteCodeBlock>>(NoteCodeBlock)>;
using NoteTableEditor = std::function<QCoro::Task<std::optional<NoteTable>>(NoteTable)>;

namespace detail {
QCoro::Task<std::optional<NoteCodeBlock>> editNoteCode(std::shared_ptr<RootNavigator> navigator,
                                                       NoteCodeBlock block);
QCoro::Task<std::optional<NoteTable>> editNoteTable(std::shared_ptr<RootNavigator> navigator,
                                                    NoteTable table);
} // namespace detail

// The "NoteCodeEditor" and "NoteTableEditor" dialogs of this module, opened by name with the block's
// data and closing with the edited data (its JSON text).
inline const Provider<NoteCodeEditor> noteCodeEditorProvider{
    "noteCodeEditorProvider", [](Ref& ref) {
        std::shared_ptr<RootNavigator> navigator = ref.watch(rootNavigatorKey);
        return NoteCodeEditor(
            [navigator](NoteCodeBlock block) { return detail::editNoteCode(navigator, block); });
    }};
inline const Provider<NoteTableEditor> noteTableEditorProvider{
    "noteTableEditorProvider", [](Ref& ref) {
        std::shared_ptr<RootNavigator> navigator = ref.watch(rootNavigatorKey);
        return NoteTableEditor(
            [navigator](NoteTable table) { return detail::editNoteTable(navigator, table); });
    }};

} // namespace orvel
