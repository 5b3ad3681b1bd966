#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tags.h"
#include "app/core/notes/open_note_editors.h"
#include "app/core/router/router.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/features/notes/note_drop.h"
#include "app/features/notes/note_editor_controller.h"
#include "app/features/notes/note_export.h"
#include "app/features/notes/note_outline.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/pickers/task_project_selector.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// Notes shown as rows: id and display title.
class NoteLinkListModel : public RowListModel<Note> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole };
    explicit NoteLinkListModel(QObject* parent = nullptr);

    const std::vector<Note>& notes() const { return rows(); }
    void setNotes(std::vector<Note> notes) { resetRows(std::move(notes)); }
};

struct NoteOutlineRow {
    int entryIndex = 0;
    NoteOutlineEntry entry;
    QString key;
    bool hasChildren = false;
    bool collapsed = false;
    bool operator==(const NoteOutlineRow&) const = default;
};

// The outline rows on show: the headings that no collapsed section hides.
class NoteOutlineListModel : public RowListModel<NoteOutlineRow, QList<NoteOutlineRow>> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        EntryIndexRole = Qt::UserRole + 1,
        LevelRole,
        TextRole,
        KeyRole,
        OffsetRole,
        HasChildrenRole,
        CollapsedRole
    };
    using Row = NoteOutlineRow;
    explicit NoteOutlineListModel(QObject* parent = nullptr);
};

// A note's tags as chips: id, name and colour text (empty without one).
class NoteTagListModel : public RowListModel<Tag> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole };
    explicit NoteTagListModel(QObject* parent = nullptr);

    const std::vector<Tag>& tags() const { return rows(); }
    void setTags(std::vector<Tag> tags) { setRows(std::move(tags)); }
};

// The page of one note: loads it into the body, saves title, project and body a moment after the last
// change (only when something changed, so merely opening a note leaves its place in the list), and on
// leaving saves it, or deletes it when nothing was put in it. It also holds the side panel's outline,
// project, tags and links, the archive and delete actions and the editor's inserts.
class NoteEditorScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY noteIdChanged)
    Q_PROPERTY(orvel::NoteEditorController* body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(orvel::SnackBarMessenger* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool archived READ isArchived NOTIFY archivedChanged)
    Q_PROPERTY(bool exporting READ isExporting NOTIFY exportingChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY projectChanged)
    // The project's colour text; empty without a project (or one without a colour).
    Q_PROPERTY(QString projectColor READ projectColor NOTIFY projectChanged)
    Q_PROPERTY(bool hasProject READ hasProject NOTIFY projectChanged)
    // "loading", "error" or "ready".
    Q_PROPERTY(orvel::TaskCreationProjectsModel::Status projectsStatus READ projectsStatus NOTIFY
                   projectsStatusChanged)
    Q_PROPERTY(orvel::TaskProjectListModel* projects READ projects CONSTANT)
    Q_PROPERTY(orvel::NoteLinkListModel* outboundLinks READ outboundLinks CONSTANT)
    Q_PROPERTY(orvel::NoteLinkListModel* backlinks READ backlinks CONSTANT)
    // What the link picker leaves out: this note and the notes it links to.
    Q_PROPERTY(QStringList linkExcludeIds READ linkExcludeIds NOTIFY linksChanged)
    Q_PROPERTY(orvel::NoteOutlineListModel* outline READ outline CONSTANT)
    Q_PROPERTY(int outlineEntryCount READ outlineEntryCount NOTIFY outlineChanged)
    Q_PROPERTY(orvel::NoteTagListModel* tags READ tags CONSTANT)
    Q_PROPERTY(QString styleLabel READ styleLabel NOTIFY styleLabelChanged)
    // The note_drop region of the body (a NoteDropRegion), while the platform offers drops.
    Q_PROPERTY(QObject* dropRegion READ dropRegion NOTIFY dropRegionChanged)

public:
    static constexpr std::chrono::milliseconds saveDelay{500};

    explicit NoteEditorScreenModel(QObject* parent = nullptr);
    // Leaving the page: queues the save or the deletion before anything closes.
    ~NoteEditorScreenModel() override;

    QString noteId() const { return noteId_; }
    void setNoteId(const QString& id);
    NoteEditorController* body() const { return body_; }
    void setBody(NoteEditorController* body);
    SnackBarMessenger* messenger() const { return messenger_; }
    void setMessenger(SnackBarMessenger* messenger);

    bool isLoading() const { return loading_; }
    bool isArchived() const { return archived_; }
    bool isExporting() const { return exporting_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString projectId() const { return projectId_.value_or(QString()); }
    QString projectColor() const;
    bool hasProject() const { return projectId_.has_value(); }
    TaskCreationProjectsModel::Status projectsStatus() const { return projectsStatus_; }
    TaskProjectListModel* projects() const { return projects_; }
    NoteLinkListModel* outboundLinks() const { return outbound_; }
    NoteLinkListModel* backlinks() const { return backlinks_; }
    QStringList linkExcludeIds() const;
    NoteOutlineListModel* outline() const { return outlineRows_; }
    int outlineEntryCount() const { return int(outlineEntries_.size()); }
    const QList<NoteOutlineEntry>& outlineEntries() const { return outlineEntries_; }
    const QSet<QString>& collapsedSections() const { return collapsed_; }
    NoteTagListModel* tags() const { return tags_; }
    QString styleLabel() const { return styleLabel_; }
    QObject* dropRegion() const { return dropRegion_.get(); }

    // ---- What the user does ----
    // Neither the title nor the body has focus any more: a pending save runs now.
    Q_INVOKABLE void fieldsLostFocus();
    // An empty id: no project ("Inbox").
    Q_INVOKABLE void selectProject(const QString& projectId);
    Q_INVOKABLE void toggleArchive();
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void linkNote(const QString& targetId);
    Q_INVOKABLE void removeLink(const QString& targetId);
    Q_INVOKABLE void openNote(const QString& noteId);
    Q_INVOKABLE void backToNotes();
    Q_INVOKABLE void toggleOutlineSection(const QString& key);
    Q_INVOKABLE void insertDate();
    Q_INVOKABLE void insertImage();
    Q_INVOKABLE void insertCode();
    Q_INVOKABLE void insertTable();
    // A link in the body was activated.
    Q_INVOKABLE bool launchLink(const QString& text);
    // Tag suggestions for the typed text: maps of tagId and name.
    Q_INVOKABLE QVariantList tagSuggestions(const QString& text) const;
    Q_INVOKABLE void submitTag(const QString& text);
    Q_INVOKABLE void addTag(const QString& tagId);
    Q_INVOKABLE void removeTag(const QString& tagId);
    // The export menu: "markdown", "html" or "pdf", and the linked notes.
    Q_INVOKABLE void exportNote(const QString& format);
    Q_INVOKABLE void exportLinkedNotes();

    // The same, to await in tests and flows.
    QCoro::Task<void> deleteNote();
    QCoro::Task<void> setArchived(bool archived);
    QCoro::Task<void> addLinkTo(QString targetId);
    QCoro::Task<void> removeLinkTo(QString targetId);
    QCoro::Task<void> insertImageFromPicker();
    QCoro::Task<void> insertCodeBlock();
    QCoro::Task<void> insertTableBlock();
    QCoro::Task<void> submitTagText(QString text);
    QCoro::Task<void> addTagById(QString tagId);
    QCoro::Task<void> removeTagById(QString tagId);
    QCoro::Task<void> handleDrop(NoteDropPayload payload);
    // The single-note and linked-notes exports; a second one while one runs is ignored.
    QCoro::Task<void> exportAs(NoteExportFormat format);
    QCoro::Task<void> exportLinked();
    // Writes the note now when it changed since it was loaded or last written (the export's flush).
    QCoro::Task<void> flushSave();

    bool hasUnsavedChanges() const;
    bool isSavePending() const { return saveTimer_.isActive(); }
    bool isLoaded() const { return loaded_; }

signals:
    void noteIdChanged();
    void bodyChanged();
    void messengerChanged();
    void loadingChanged();
    void archivedChanged();
    void exportingChanged();
    void titleChanged();
    void projectChanged();
    void projectsStatusChanged();
    void linksChanged();
    void outlineChanged();
    void styleLabelChanged();
    void dropRegionChanged();
    // The tag field's text is done with: the view clears it.
    void tagFieldCleared();
    // A dialog opened from the toolbar closed: typing goes on in the body.
    void bodyFocusWanted();

protected:
    void bind(ProviderContainer& container) override;

private:
    // What the row holds of the fields this page writes.
    struct Snapshot {
        QString title;
        std::optional<QString> projectId;
        QString content;
        bool operator==(const Snapshot&) const = default;
    };

    QCoro::Task<void> load();
    void takeNote(const Note& note);
    void onStoredNote(const std::optional<Note>& note);
    void watchBody();
    void bodyChangedContents();
    void scheduleSave();
    void save();
    Snapshot current() const;
    void leave();
    QCoro::Task<void> refreshLinks();
    void refreshOutline();
    void rebuildOutlineRows();
    void refreshStyleLabel();
    void showMessage(const QString& text, const QString& filePath = {});
    std::optional<Project> noteProject() const;
    void setExporting(bool exporting);

    QString noteId_;
    QPointer<NoteEditorController> body_;
    QPointer<SnackBarMessenger> messenger_;
    bool loading_ = true;
    bool loaded_ = false;
    bool deleted_ = false;
    bool archived_ = false;
    bool exporting_ = false;
    QString title_;
    std::optional<QString> projectId_;
    std::optional<NoteDocument> pendingBody_;
    Snapshot saved_;  // what the page last loaded or wrote, in the editor's form
    Snapshot stored_; // the row's raw values as last read or written
    int writesInFlight_ = 0;
    std::vector<Project> allProjects_;
    TaskCreationProjectsModel::Status projectsStatus_ = TaskCreationProjectsModel::Loading;
    std::vector<Tag> allTags_;
    QList<NoteOutlineEntry> outlineEntries_;
    QSet<QString> collapsed_;
    QString styleLabel_ = QStringLiteral("Normal");
    Timer saveTimer_;
    Timer messageHide_;
    OpenNoteEditors::Registration registration_;
    std::unique_ptr<NoteDropRegion> dropRegion_;
    QMetaObject::Connection documentConnection_;
    TaskProjectListModel* projects_;
    NoteLinkListModel* outbound_;
    NoteLinkListModel* backlinks_;
    NoteOutlineListModel* outlineRows_;
    NoteTagListModel* tags_;
};

// The note the router's location names ("/notes/:id"), so the screen builds a fresh page per note.
class NoteEditorRoute : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString noteId READ noteId NOTIFY noteIdChanged)
public:
    using ViewModel::ViewModel;
    QString noteId() const { return noteId_; }

signals:
    void noteIdChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refresh();

    std::shared_ptr<Router> router_;
    QString noteId_;
};

} // namespace orvel
