#include "app/core/notes/open_note_editors.h"

#include <vector>

namespace orvel {

namespace {
struct Entry {
    quint64 token;
    QString noteId;
    OpenNoteEditor editor;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> registered;
    return registered;
}
} // namespace

OpenNoteEditors::Registration& OpenNoteEditors::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        reset();
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void OpenNoteEditors::Registration::reset() {
    if (const quint64 token = std::exchange(token_, 0))
        std::erase_if(entries(), [token](const Entry& e) { return e.token == token; });
}

OpenNoteEditors::Registration OpenNoteEditors::add(const QString& noteId, OpenNoteEditor editor) {
    static quint64 nextToken = 0;
    const quint64 token = ++nextToken;
    entries().push_back(Entry{token, noteId, std::move(editor)});
    return Registration(token);
}

std::optional<OpenNoteEditor> OpenNoteEditors::find(const QString& noteId) {
    const auto& all = entries();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->noteId == noteId && it->editor.controller) return it->editor;
    return std::nullopt;
}

} // namespace orvel
