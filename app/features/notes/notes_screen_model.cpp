#include "app/features/notes/notes_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/tasks/project_lists.h"
#include "app/core/time/local_day.h"
#include "app/features/notes/note_dialogs.h"
#include "app/features/notes/note_editor_rules.h"
#include "app/features/notes/note_export_flows.h"
#include "app/features/notes/note_image_store.h"
#include "app/features/notes/notes_log.h"
#include "app/features/notes/notes_providers.h"

#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>

namespace orvel {

namespace {

QCoro::Task<void> archiveStored(std::shared_ptr<NotesDao> dao, QString id, bool archived) {
    if (archived)
        co_await dao->archiveNote(id);
    else
        co_await dao->unarchiveNote(id);
}

} // namespace

QString notePreviewText(const QString& plainText) {
    QString text = plainText.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    if (text.size() > 120) text = text.left(120) + QStringLiteral("…");
    return text;
}

QString noteRowTime(const QDateTime& updatedAt) {
    const QLocale locale;
    return locale.toString(localDate(updatedAt), QStringLiteral("MMM d, yyyy")) + u' ' +
           locale.toString(localTimeOfDay(updatedAt), QLocale::ShortFormat);
}

std::vector<NoteProjectGroup> noteProjectGroups(const std::vector<Project>& projects,
                                                const std::vector<Space>& spaces) {
    std::vector<NoteProjectGroup> groups;
    QSet<QString> spaceIds;
    for (const Space& space : spaces) {
        spaceIds.insert(space.id);
        NoteProjectGroup group{space.name, {}};
        for (const Project& project : projects)
            if (project.spaceId == space.id) group.projects.push_back(project);
        if (!group.projects.empty()) groups.push_back(std::move(group));
    }
    NoteProjectGroup loose{QStringLiteral("No space"), {}};
    for (const Project& project : projects)
        if (!project.spaceId) loose.projects.push_back(project);
    for (const Project& project : projects)
        if (project.spaceId && !spaceIds.contains(*project.spaceId)) loose.projects.push_back(project);
    if (!loose.projects.empty()) groups.push_back(std::move(loose));
    return groups;
}

// ---- Rows -----------------------------------------------------------------------------------------------

NoteRowListModel::NoteRowListModel(QObject* parent)
    : RowListModel({{"noteId", [](const Row& r) { return QVariant(r.note.id); }},
                    {"title", [](const Row& r) { return QVariant(r.title); }},
                    {"preview", [](const Row& r) { return QVariant(notePreviewText(r.note.contentPlain)); }},
                    {"time", [](const Row& r) { return QVariant(noteRowTime(r.note.updatedAt)); }},
                    {"projectName", [](const Row& r) { return QVariant(r.projectName); }},
                    {"projectColor", [](const Row& r) { return QVariant(r.projectColor); }},
                    {"selected", [](const Row& r) { return QVariant(r.selected); }}},
                   parent, /*displayRole*/ 1) {}

void NoteRowListModel::setRows(std::vector<Row> rows) {
    std::vector<Row>& current = mutableRows();
    const bool sameNotes = rows.size() == current.size() &&
                           std::equal(rows.begin(), rows.end(), current.begin(),
                                      [](const Row& a, const Row& b) { return a.note.id == b.note.id; });
    if (sameNotes) {
        // Changes in place (a selection, an edited title) keep the delegates and the scroll position.
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == current[i]) continue;
            current[i] = std::move(rows[i]);
            rowChanged(int(i));
        }
        return;
    }
    resetRows(std::move(rows));
}

bool NoteRowListModel::mendNotes(const std::vector<Note>& notes, const std::function<void(Row&)>& fill) {
    std::vector<Row>& current = mutableRows();
    const bool sameNotes = notes.size() == current.size() &&
                           std::equal(notes.begin(), notes.end(), current.begin(),
                                      [](const Note& a, const Row& b) { return a.id == b.note.id; });
    if (!sameNotes) return false;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == current[i].note) continue;
        Row row = current[i];
        row.note = notes[i];
        fill(row);
        if (row == current[i]) continue;
        current[i] = std::move(row);
        rowChanged(int(i));
    }
    return true;
}

// ---- The page -------------------------------------------------------------------------------------------

NotesScreenModel::NotesScreenModel(QObject* parent) : ViewModel(parent), rows_(new NoteRowListModel(this)) {}

void NotesScreenModel::setMessenger(SnackBarMessenger* messenger) {
    if (messenger_ == messenger) return;
    messenger_ = messenger;
    emit messengerChanged();
}

void NotesScreenModel::bind(ProviderContainer& container) {
    Q_UNUSED(container);
    // Only the count: the notes themselves are read from the provider when they are exported.
    watch(allNotesProvider, [this](const AsyncValue<std::vector<Note>>& value) {
        activeCount_ = value.hasValue() ? int(value.value().size()) : 0;
        emit headerChanged();
    });
    watch(archivedNoteCountProvider, [this](const AsyncValue<int>& value) {
        archivedCount_ = value.hasValue() ? value.value() : 0;
        emit headerChanged();
    });
    watch(allProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        projects_ = value.hasValue() ? value.value() : std::vector<Project>();
        rebuildRows();
        emit filtersChanged();
    });
    watch(allSpacesProvider, [this](const AsyncValue<std::vector<Space>>& value) {
        spaces_ = value.hasValue() ? value.value() : std::vector<Space>();
        emit filtersChanged();
    });
    watch(allTagsProvider, [this](const AsyncValue<std::vector<Tag>>& value) {
        tags_ = value.hasValue() ? value.value() : std::vector<Tag>();
        emit filtersChanged();
    });
    watchList();
}

void NotesScreenModel::watchList() {
    if (!isAttached()) return;
    const NotesListQuery query(search_, QStringList(projectIds_.begin(), projectIds_.end()),
                               QStringList(tagIds_.begin(), tagIds_.end()), showArchived_);
    // Without a search or filters the list is the view's whole list, which the header already watches:
    // listening to that provider keeps one copy of it instead of a second one under the query's name.
    const bool whole = query.search.isEmpty() && query.projectIds.isEmpty() && query.tagIds.isEmpty();
    const auto member = notesListProvider(query);
    const ProviderOf<AsyncValue<std::vector<Note>>>& provider =
        !whole          ? static_cast<const ProviderOf<AsyncValue<std::vector<Note>>>&>(member)
        : showArchived_ ? archivedNotesProvider
                        : allNotesProvider;
    list_ = container().listen(
        provider,
        [this](const AsyncValue<std::vector<Note>>& value) {
            if (value.hasError() && !value.isLoading()) {
                setContentState(Error);
                return;
            }
            if (!value.hasValue()) {
                setContentState(Loading);
                return;
            }
            const std::vector<Note>& listed = value.value();
            rowsFor(listed);
            if (!listed.empty())
                setContentState(List);
            else if (search_.isEmpty() && !hasFilters())
                setContentState(showArchived_ ? ArchivedEmpty : Empty);
            else
                setContentState(NoMatch);
        },
        ListenOptions{.fireImmediately = true});
}

void NotesScreenModel::rowsFor(const std::vector<Note>& notes) {
    if (rows_->mendNotes(notes, [this](NoteRow& row) { fillRow(row); })) return;
    std::vector<NoteRowListModel::Row> rows;
    rows.reserve(notes.size());
    for (const Note& note : notes) {
        NoteRowListModel::Row row;
        row.note = note;
        rows.push_back(std::move(row));
    }
    fillRows(rows);
    rows_->setRows(std::move(rows));
}

void NotesScreenModel::rebuildRows() {
    std::vector<NoteRowListModel::Row> rows = rows_->rows();
    fillRows(rows);
    rows_->setRows(std::move(rows));
}

void NotesScreenModel::fillRows(std::vector<NoteRowListModel::Row>& rows) const {
    QHash<QString, const Project*> projects;
    for (const Project& project : projects_)
        projects.insert(project.id, &project);
    for (NoteRowListModel::Row& row : rows)
        fillRow(row, projects);
}

void NotesScreenModel::fillRow(NoteRow& row) const {
    QHash<QString, const Project*> projects;
    if (row.note.projectId)
        for (const Project& project : projects_)
            if (project.id == *row.note.projectId) projects.insert(project.id, &project);
    fillRow(row, projects);
}

void NotesScreenModel::fillRow(NoteRow& row, const QHash<QString, const Project*>& projects) const {
    const Note& note = row.note;
    row.title = note.title.trimmed().isEmpty() ? untitledNoteTitle : note.title;
    row.projectName.clear();
    row.projectColor.clear();
    if (note.projectId) {
        if (const Project* project = projects.value(*note.projectId)) {
            row.projectName = project->name;
            row.projectColor = project->color.value_or(QString());
        }
    }
    row.selected = selectedIds_.contains(note.id);
}

void NotesScreenModel::setContentState(ContentState state) {
    if (contentState_ == state) {
        emit contentChanged(); // the no-match text may have changed with the query
        return;
    }
    contentState_ = state;
    emit contentChanged();
}

// ---- Search, filters and views --------------------------------------------------------------------------

void NotesScreenModel::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    emit searchTextChanged();
    searchTimer_ = Timer::singleShot(searchDelay, [this] { applySearch(); });
}

void NotesScreenModel::applySearch() {
    const QString search = searchText_.trimmed();
    if (search == search_) return;
    search_ = search;
    emit queryChanged();
    watchList();
}

void NotesScreenModel::toggleProjectFilter(const QString& projectId) {
    if (!projectIds_.remove(projectId)) projectIds_.insert(projectId);
    emit queryChanged();
    emit filtersChanged();
    watchList();
}

void NotesScreenModel::toggleTagFilter(const QString& tagId) {
    if (!tagIds_.remove(tagId)) tagIds_.insert(tagId);
    emit queryChanged();
    emit filtersChanged();
    watchList();
}

void NotesScreenModel::clearFilters() {
    if (!hasFilters()) return;
    projectIds_.clear();
    tagIds_.clear();
    emit queryChanged();
    emit filtersChanged();
    watchList();
}

void NotesScreenModel::toggleArchivedView() {
    showArchived_ = !showArchived_;
    selectionMode_ = false;
    selectedIds_.clear();
    emit queryChanged();
    emit selectionChanged();
    emit headerChanged();
    watchList();
}

QString NotesScreenModel::noMatchText() const {
    if (search_.isEmpty()) return QStringLiteral("No notes match the selected filters");
    QString text = QStringLiteral("No notes match \"") + search_ + u'"';
    if (hasFilters()) text += QStringLiteral(" with these filters");
    return text;
}

QVariantList NotesScreenModel::projectMenu() const {
    if (projects_.empty())
        return {QVariantMap{{QStringLiteral("kind"), QStringLiteral("none")},
                            {QStringLiteral("text"), QStringLiteral("No projects yet")}}};
    QVariantList items;
    bool first = true;
    for (const NoteProjectGroup& group : noteProjectGroups(projects_, spaces_)) {
        if (!first) items << QVariantMap{{QStringLiteral("kind"), QStringLiteral("divider")}};
        first = false;
        items << QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                             {QStringLiteral("text"), group.header}};
        for (const Project& project : group.projects)
            items << QVariantMap{{QStringLiteral("kind"), QStringLiteral("project")},
                                 {QStringLiteral("id"), project.id},
                                 {QStringLiteral("text"), project.name},
                                 {QStringLiteral("checked"), projectIds_.contains(project.id)}};
    }
    return items;
}

QVariantList NotesScreenModel::tagMenu() const {
    QVariantList items;
    for (const Tag& tag : tags_)
        items << QVariantMap{{QStringLiteral("id"), tag.id},
                             {QStringLiteral("text"), tag.name},
                             {QStringLiteral("checked"), tagIds_.contains(tag.id)}};
    return items;
}

QVariantList NotesScreenModel::activeProjects() const {
    QVariantList chips;
    for (const Project& project : projects_)
        if (projectIds_.contains(project.id))
            chips << QVariantMap{{QStringLiteral("id"), project.id},
                                 {QStringLiteral("name"), project.name},
                                 {QStringLiteral("color"), project.color.value_or(QString())}};
    return chips;
}

QVariantList NotesScreenModel::activeTags() const {
    QVariantList chips;
    for (const Tag& tag : tags_)
        if (tagIds_.contains(tag.id))
            chips << QVariantMap{{QStringLiteral("id"), tag.id},
                                 {QStringLiteral("name"), tag.name},
                                 {QStringLiteral("color"), tag.color.value_or(QString())}};
    return chips;
}

// ---- Header ---------------------------------------------------------------------------------------------

int NotesScreenModel::count() const {
    return showArchived_ ? archivedCount_ : activeCount_;
}

QString NotesScreenModel::headerTitle() const {
    if (selectionMode_) return QString::number(selectedIds_.size()) + QStringLiteral(" selected");
    return showArchived_ ? QStringLiteral("Archived") : QStringLiteral("Notes");
}

QString NotesScreenModel::headerSubtitle() const {
    return selectionMode_ ? QStringLiteral("Choose notes to export") : noteCountText(count());
}

// ---- Selection ------------------------------------------------------------------------------------------

void NotesScreenModel::toggleNoteSelection(const QString& noteId) {
    if (!selectedIds_.remove(noteId)) selectedIds_.insert(noteId);
    rebuildRows();
    emit selectionChanged();
    emit headerChanged();
}

void NotesScreenModel::enterSelectionMode() {
    selectionMode_ = true;
    selectedIds_.clear();
    rebuildRows();
    emit selectionChanged();
    emit headerChanged();
}

void NotesScreenModel::exitSelectionMode() {
    selectionMode_ = false;
    selectedIds_.clear();
    rebuildRows();
    emit selectionChanged();
    emit headerChanged();
}

void NotesScreenModel::selectAll() {
    selectedIds_.clear();
    for (const NoteRow& row : rows_->rows())
        selectedIds_.insert(row.note.id);
    rebuildRows();
    emit selectionChanged();
    emit headerChanged();
}

std::vector<Note> NotesScreenModel::listedNotes() const {
    std::vector<Note> notes;
    notes.reserve(rows_->rows().size());
    for (const NoteRow& row : rows_->rows())
        notes.push_back(row.note);
    return notes;
}

std::vector<Note> NotesScreenModel::activeNotes() const {
    if (!isAttached()) return {};
    const AsyncValue<std::vector<Note>>& value = container().read(allNotesProvider);
    return value.hasValue() ? value.value() : std::vector<Note>();
}

// ---- Actions --------------------------------------------------------------------------------------------

void NotesScreenModel::activateRow(const QString& noteId) {
    if (selectionMode_)
        toggleNoteSelection(noteId);
    else
        openNote(noteId);
}

void NotesScreenModel::openNote(const QString& noteId) {
    container().read(routerProvider)->go(QStringLiteral("/notes/") + noteId);
}

void NotesScreenModel::createNote() {
    runDetached(createNewNote(), QStringLiteral("Creating a note"));
}

QCoro::Task<void> NotesScreenModel::createNewNote() {
    QPointer<NotesScreenModel> self(this);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    const Note note = co_await dao->createNote(QString());
    if (!self) co_return;
    if (showArchived_) toggleArchivedView();
    openNote(note.id);
}

void NotesScreenModel::archiveNote(const QString& noteId) {
    runDetached(archiveStored(container().read(notesDaoProvider), noteId, true),
                QStringLiteral("Archiving a note"));
}

void NotesScreenModel::unarchiveNote(const QString& noteId) {
    runDetached(archiveStored(container().read(notesDaoProvider), noteId, false),
                QStringLiteral("Unarchiving a note"));
}

void NotesScreenModel::deleteNote(const QString& noteId) {
    runDetached(deleteNoteAsked(noteId), QStringLiteral("Deleting a note"));
}

QCoro::Task<void> NotesScreenModel::deleteNoteAsked(QString noteId) {
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    std::shared_ptr<RootNavigator> navigator = container().read(rootNavigatorKey);
    std::shared_ptr<const NoteImageStore> store = container().read(noteImageStoreProvider);
    const std::optional<Note> note = co_await dao->getNoteById(noteId);
    if (!note) co_return;
    QCoro::Task<bool> asking = confirmDeleteNote(*navigator, noteDisplayTitle(note->title));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) co_return;
    co_await dao->deleteNote(noteId);
    runDetached(store->deleteImagesIn(note->content, dao), QStringLiteral("Deleting a note's images"));
}

// ---- Export ---------------------------------------------------------------------------------------------

void NotesScreenModel::exportAll(const QString& format) {
    const std::optional<NoteExportFormat> chosen = noteExportFormatNamed(format);
    if (!chosen) return;
    runDetached(exportNotes(activeNotes(), false, *chosen), QStringLiteral("Exporting notes"));
}

void NotesScreenModel::exportSelected(const QString& format) {
    const std::optional<NoteExportFormat> chosen = noteExportFormatNamed(format);
    if (!chosen) return;
    std::vector<Note> notes;
    for (const NoteRow& row : rows_->rows())
        if (selectedIds_.contains(row.note.id)) notes.push_back(row.note);
    runDetached(exportNotes(std::move(notes), true, *chosen), QStringLiteral("Exporting notes"));
}

QCoro::Task<void> NotesScreenModel::exportNotes(std::vector<Note> notes, bool fromSelection,
                                                NoteExportFormat format) {
    if (notes.empty() || exporting_) co_return;
    QPointer<NotesScreenModel> self(this);
    setExporting(true);
    const NoteExportDirectoryPicker folderPicker = container().read(noteExportDirectoryPickerProvider);
    std::shared_ptr<const NoteExporter> exporter = container().read(noteExporterProvider);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    QHash<QString, Project> projects;
    for (const Project& project : projects_)
        projects.insert(project.id, project);
    bool failed = false;
    std::optional<qsizetype> written;
    std::optional<QString> folder;
    try {
        folder = co_await folderPicker();
        if (folder) {
            QCoro::Task<std::vector<NoteExportDocument>> reading =
                storedNoteExportDocuments(dao, std::move(notes), std::move(projects));
            std::vector<NoteExportDocument> documents = co_await std::move(reading);
            QCoro::Task<QStringList> writing = exporter->exportMany(std::move(documents), *folder, format);
            const QStringList paths = co_await std::move(writing);
            written = paths.size();
        }
    } catch (const std::exception& error) {
        qCWarning(lcNotes, "A notes export failed: %s", error.what());
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        showMessage(noteExportFailedMessage(format, folder.value_or(QString()), true));
    } else if (written) {
        showMessage(QStringLiteral("Exported ") + noteCountText(int(*written)) + QStringLiteral(" as ") +
                    noteExportFormatLabel(format) + u'.');
        if (fromSelection) exitSelectionMode();
    }
    setExporting(false);
}

void NotesScreenModel::setExporting(bool exporting) {
    if (exporting_ == exporting) return;
    exporting_ = exporting;
    emit exportingChanged();
}

void NotesScreenModel::showMessage(const QString& text) {
    showNoteScreenMessage(messenger_, messageHide_, text);
}

} // namespace orvel
