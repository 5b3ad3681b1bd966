#pragma once

#include "app/core/notes/note_editing.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// An editor page showing a note: its document, and how it writes that document to the row now.
struct OpenNoteEditor {
    NoteEditingController* controller = nullptr;
    std::function<QCoro::Task<void>()> save;
};

// The note editors open in the process, by note id. A line appended to a note while its editor is open
// goes into the editor's document (see appendNoteParagraph): written straight to the row, it would be
// overwritten by the editor's next save. UI thread only.
class OpenNoteEditors {
public:
    // Keeps the editor registered for its life; move-only.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept : token_(std::exchange(other.token_, 0)) {}
        Registration& operator=(Registration&& other) noexcept;
        ~Registration() { reset(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        // Unregisters now.
        void reset();

    private:
        friend class OpenNoteEditors;
        explicit Registration(quint64 token) : token_(token) {}
        quint64 token_ = 0;
    };

    // Registers the editor of a note; while two are open for one note, the newer one answers.
    [[nodiscard]] static Registration add(const QString& noteId, OpenNoteEditor editor);
    static std::optional<OpenNoteEditor> find(const QString& noteId);
};

} // namespace orvel
