#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// All notes that are not archived, most recently updated first.
extern const StreamProvider<std::vector<Note>> notePickerNotesProvider;

struct NotePickerEntry {
    QString id;
    QString title; // "Untitled note" for an empty title; a title of spaces stays as it is
    bool operator==(const NotePickerEntry&) const = default;
};

// The notes the picker lists: every note whose id is not left out, in the given order.
QList<NotePickerEntry> notePickerEntries(const std::vector<Note>& notes, const QSet<QString>& excludeIds);

class NotePickerListModel : public RowListModel<NotePickerEntry, QList<NotePickerEntry>> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole };
    explicit NotePickerListModel(QObject* parent = nullptr);

    void setEntries(QList<NotePickerEntry> entries) { setRows(std::move(entries)); }
};

// The "Link a note" dialog's list: the live notes less the ones to leave out.
class NotePickerModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList excludeIds READ excludeIds WRITE setExcludeIds NOTIFY excludeIdsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(orvel::NotePickerListModel* notes READ notes CONSTANT)
public:
    enum Status { Loading, Error, Empty, Ready };
    Q_ENUM(Status)

    explicit NotePickerModel(QObject* parent = nullptr);

    QStringList excludeIds() const { return excludeIds_; }
    void setExcludeIds(const QStringList& ids);
    Status status() const { return status_; }
    NotePickerListModel* notes() const { return list_; }

signals:
    void excludeIdsChanged();
    void statusChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refresh();

    QStringList excludeIds_;
    AsyncValue<std::vector<Note>> source_ = AsyncValue<std::vector<Note>>::loading();
    Status status_ = Loading;
    NotePickerListModel* list_;
};

} // namespace orvel
