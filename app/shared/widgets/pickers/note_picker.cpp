#include "app/shared/widgets/pickers/note_picker.h"

#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"

namespace orvel {

const StreamProvider<std::vector<Note>> notePickerNotesProvider{
    "notePickerNotesProvider", [](Ref& ref) { return ref.watch(notesDaoProvider)->watchAllNotes(); },
    Lifetime::autoDispose};

QList<NotePickerEntry> notePickerEntries(const std::vector<Note>& notes, const QSet<QString>& excludeIds) {
    QList<NotePickerEntry> entries;
    for (const Note& note : notes) {
        if (excludeIds.contains(note.id)) continue;
        entries.push_back({note.id, note.title.isEmpty() ? QStringLiteral("Untitled note") : note.title});
    }
    return entries;
}

NotePickerListModel::NotePickerListModel(QObject* parent)
    : RowListModel({{"noteId", [](const NotePickerEntry& e) { return QVariant(e.id); }},
                    {"title", [](const NotePickerEntry& e) { return QVariant(e.title); }}},
                   parent, /*displayRole*/ 1) {}

NotePickerModel::NotePickerModel(QObject* parent) : ViewModel(parent), list_(new NotePickerListModel(this)) {}

void NotePickerModel::setExcludeIds(const QStringList& ids) {
    if (excludeIds_ == ids) return;
    excludeIds_ = ids;
    emit excludeIdsChanged();
    refresh();
}

void NotePickerModel::bind(ProviderContainer&) {
    watch(notePickerNotesProvider, [this](const AsyncValue<std::vector<Note>>& notes) {
        source_ = notes;
        refresh();
    });
}

void NotePickerModel::refresh() {
    Status status = Loading;
    if (source_.hasValue() && !source_.hasError()) {
        const QSet<QString> excluded(excludeIds_.cbegin(), excludeIds_.cend());
        QList<NotePickerEntry> entries = notePickerEntries(source_.value(), excluded);
        status = entries.isEmpty() ? Empty : Ready;
        list_->setEntries(std::move(entries));
    } else {
        status = source_.hasError() ? Error : Loading;
        list_->setEntries({});
    }
    if (status == status_) return;
    status_ = status;
    emit statusChanged();
}

} // namespace orvel
