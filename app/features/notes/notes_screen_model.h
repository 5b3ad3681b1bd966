#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/spaces.h"
#include "app/core/database/tables/tags.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/features/notes/note_export.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <vector>

namespace orvel {

// A note row's preview: the plain text trimmed, line breaks as spaces, cut to 120 characters and "…".
QString notePreviewText(const QString& plainText);

// A row's time: "Dec 13, 2026 9:41 AM" in en_US (the date fixed, the time in the locale's short form).
QString noteRowTime(const QDateTime& updatedAt);

// The project filter's groups: one per space in space order, then "No space" with the projects without a
// space followed by those whose space is gone; empty groups left out, projects in the given order.
struct NoteProjectGroup {
    QString header;
    std::vector<Project> projects;
};
std::vector<NoteProjectGroup> noteProjectGroups(const std::vector<Project>& projects,
                                                const std::vector<Space>& spaces);

// The notes on show, as rows.
// The preview and the time are worked out when a delegate asks: a long list builds only what shows.
struct NoteRow {
    Note note;
    QString title;
    QString projectName; // empty without a known project
    QString projectColor;
    bool selected = false;
    bool operator==(const NoteRow&) const = default;
};

class NoteRowListModel : public RowListModel<NoteRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using Row = NoteRow;
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        PreviewRole,
        TimeRole,
        ProjectNameRole,
        ProjectColorRole,
        SelectedRole
    };
    explicit NoteRowListModel(QObject* parent = nullptr);

    void setRows(std::vector<Row> rows);
    // The same notes in the same order, read anew: mends the rows whose note changed (`fill` works out
    // the rest of such a row) without copying the others. False, with nothing done, for another list.
    bool mendNotes(const std::vector<Note>& notes, const std::function<void(Row&)>& fill);
};

// The notes list at "/notes": the active or archived notes, narrowed by a search that runs 300 ms after
// the last key and by project and tag filters; creating, archiving and deleting notes; choosing notes and
// exporting them, or all active notes, into a folder.
class NotesScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::SnackBarMessenger* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
    // The search field as typed; the search in effect follows it after the pause.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString search READ search NOTIFY queryChanged)
    Q_PROPERTY(bool showArchived READ showArchived NOTIFY queryChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY queryChanged)
    Q_PROPERTY(int selectedProjectCount READ selectedProjectCount NOTIFY queryChanged)
    Q_PROPERTY(int selectedTagCount READ selectedTagCount NOTIFY queryChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool exporting READ isExporting NOTIFY exportingChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY headerChanged)
    Q_PROPERTY(int count READ count NOTIFY headerChanged)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY contentChanged)
    Q_PROPERTY(orvel::NoteRowListModel* rows READ rows CONSTANT)
    // Items of the project menu: maps of kind ("header", "divider", "project" or "none"), text, and for a
    // project its id and whether it is chosen.
    Q_PROPERTY(QVariantList projectMenu READ projectMenu NOTIFY filtersChanged)
    // Items of the tag menu: maps of id, text and checked; empty without tags.
    Q_PROPERTY(QVariantList tagMenu READ tagMenu NOTIFY filtersChanged)
    // The chips of the chosen filters that exist: maps of id, name and color.
    Q_PROPERTY(QVariantList activeProjects READ activeProjects NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList activeTags READ activeTags NOTIFY filtersChanged)

public:
    enum ContentState { Loading, Error, List, Empty, ArchivedEmpty, NoMatch };
    Q_ENUM(ContentState)

    static constexpr std::chrono::milliseconds searchDelay{300};

    explicit NotesScreenModel(QObject* parent = nullptr);

    SnackBarMessenger* messenger() const { return messenger_; }
    void setMessenger(SnackBarMessenger* messenger);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString search() const { return search_; }
    bool showArchived() const { return showArchived_; }
    bool hasFilters() const { return !projectIds_.isEmpty() || !tagIds_.isEmpty(); }
    int selectedProjectCount() const { return int(projectIds_.size()); }
    int selectedTagCount() const { return int(tagIds_.size()); }
    bool selectionMode() const { return selectionMode_; }
    int selectedCount() const { return int(selectedIds_.size()); }
    const QSet<QString>& selectedIds() const { return selectedIds_; }
    bool isExporting() const { return exporting_; }
    QString headerTitle() const;
    QString headerSubtitle() const;
    int count() const;
    ContentState contentState() const { return contentState_; }
    QString noMatchText() const;
    NoteRowListModel* rows() const { return rows_; }
    QVariantList projectMenu() const;
    QVariantList tagMenu() const;
    QVariantList activeProjects() const;
    QVariantList activeTags() const;

    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    Q_INVOKABLE void createNote();
    Q_INVOKABLE void openNote(const QString& noteId);
    Q_INVOKABLE void archiveNote(const QString& noteId);
    Q_INVOKABLE void unarchiveNote(const QString& noteId);
    Q_INVOKABLE void deleteNote(const QString& noteId);
    // A row pressed: opens the note, or in selection mode toggles it.
    Q_INVOKABLE void activateRow(const QString& noteId);
    Q_INVOKABLE void toggleNoteSelection(const QString& noteId);
    Q_INVOKABLE void enterSelectionMode();
    Q_INVOKABLE void exitSelectionMode();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void toggleArchivedView();
    Q_INVOKABLE void toggleProjectFilter(const QString& projectId);
    Q_INVOKABLE void toggleTagFilter(const QString& tagId);
    Q_INVOKABLE void clearFilters();
    // "markdown", "html" or "pdf".
    Q_INVOKABLE void exportAll(const QString& format);
    Q_INVOKABLE void exportSelected(const QString& format);

    // The same, to await in tests.
    QCoro::Task<void> createNewNote();
    QCoro::Task<void> deleteNoteAsked(QString noteId);
    QCoro::Task<void> exportNotes(std::vector<Note> notes, bool fromSelection, NoteExportFormat format);
    std::vector<Note> listedNotes() const;
    // The active notes as the list has them now.
    std::vector<Note> activeNotes() const;

signals:
    void messengerChanged();
    void searchTextChanged();
    void queryChanged();
    void selectionChanged();
    void exportingChanged();
    void headerChanged();
    void contentChanged();
    void filtersChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void applySearch();
    void watchList();
    // Rows for a newly read list, and the rows on show again with the projects and selection of now.
    void rowsFor(const std::vector<Note>& notes);
    void rebuildRows();
    void fillRows(std::vector<NoteRow>& rows) const;
    void fillRow(NoteRow& row) const;
    void fillRow(NoteRow& row, const QHash<QString, const Project*>& projects) const;
    void setContentState(ContentState state);
    void setExporting(bool exporting);
    void showMessage(const QString& text);

    QPointer<SnackBarMessenger> messenger_;
    QString searchText_;
    QString search_;
    QSet<QString> projectIds_;
    QSet<QString> tagIds_;
    QSet<QString> selectedIds_;
    bool selectionMode_ = false;
    bool exporting_ = false;
    bool showArchived_ = false;
    Timer searchTimer_;
    Timer messageHide_;
    Subscription list_;
    int activeCount_ = 0;
    int archivedCount_ = 0;
    std::vector<Project> projects_;
    std::vector<Space> spaces_;
    std::vector<Tag> tags_;
    ContentState contentState_ = Loading;
    NoteRowListModel* rows_;
};

} // namespace orvel
