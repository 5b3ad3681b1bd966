#include "app/features/notes/note_editor_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/notes/note_document.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/project_lists.h"
#include "app/core/time/local_day.h"
#include "app/features/notes/note_dialogs.h"
#include "app/features/notes/note_editor_rules.h"
#include "app/features/notes/note_embed_inserts.h"
#include "app/features/notes/note_export_flows.h"
#include "app/features/notes/note_image_store.h"
#include "app/features/notes/notes_log.h"
#include "app/features/notes/notes_providers.h"
#include "app/shared/widgets/layout/external_link.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QTextDocument>

namespace orvel {

namespace {

// The row of one note; live.
const StreamProviderFamily<std::optional<Note>, QString> noteByIdProvider{
    "noteByIdProvider",
    [](Ref& ref, const QString& id) { return ref.watch(notesDaoProvider)->watchNoteById(id); },
    Lifetime::autoDispose};

// Writes outlive the page: they hold the DAO, never the page.
QCoro::Task<void> writeNote(std::shared_ptr<NotesDao> dao, NotesCompanion note) {
    co_await dao->upsertNote(note);
}

QCoro::Task<void> dropNote(std::shared_ptr<NotesDao> dao, QString id) {
    co_await dao->deleteNote(id);
}

QCoro::Task<void> acknowledgeRouting(std::shared_ptr<ProjectRoutingDecisionsDao> dao, QString noteId) {
    co_await dao->acknowledgeFor(RoutedEntityType::note, noteId);
}

QCoro::Task<std::optional<QString>> storePastedImage(std::shared_ptr<const NoteImageStore> store,
                                                     QByteArray bytes, QString extension) {
    co_return co_await store->importImageBytes(std::move(bytes), std::move(extension));
}

} // namespace

// ---- List models ----------------------------------------------------------------------------------------

NoteLinkListModel::NoteLinkListModel(QObject* parent)
    : RowListModel({{"noteId", [](const Note& n) { return QVariant(n.id); }},
                    {"title", [](const Note& n) { return QVariant(noteDisplayTitle(n.title)); }}},
                   parent, /*displayRole*/ 1) {}

NoteOutlineListModel::NoteOutlineListModel(QObject* parent)
    : RowListModel({{"entryIndex", [](const Row& r) { return QVariant(r.entryIndex); }},
                    {"level", [](const Row& r) { return QVariant(r.entry.level); }},
                    {"text", [](const Row& r) { return QVariant(r.entry.text); }},
                    {"sectionKey", [](const Row& r) { return QVariant(r.key); }},
                    {"offset", [](const Row& r) { return QVariant(r.entry.offset); }},
                    {"hasChildren", [](const Row& r) { return QVariant(r.hasChildren); }},
                    {"collapsed", [](const Row& r) { return QVariant(r.collapsed); }}},
                   parent, /*displayRole*/ 2) {}

NoteTagListModel::NoteTagListModel(QObject* parent)
    : RowListModel({{"tagId", [](const Tag& t) { return QVariant(t.id); }},
                    {"name", [](const Tag& t) { return QVariant(t.name); }},
                    {"tagColor", [](const Tag& t) { return QVariant(t.color.value_or(QString())); }}},
                   parent, /*displayRole*/ 1) {}

// ---- The page -------------------------------------------------------------------------------------------

NoteEditorScreenModel::NoteEditorScreenModel(QObject* parent)
    : ViewModel(parent), projects_(new TaskProjectListModel(this)), outbound_(new NoteLinkListModel(this)),
      backlinks_(new NoteLinkListModel(this)), outlineRows_(new NoteOutlineListModel(this)),
      tags_(new NoteTagListModel(this)) {}

NoteEditorScreenModel::~NoteEditorScreenModel() {
    try {
        leave();
    } catch (const std::exception& error) {
        qCWarning(lcNotes, "The note could not be saved on leaving: %s", error.what());
    }
    if (dropRegion_) dropRegion_->dispose();
}

void NoteEditorScreenModel::setNoteId(const QString& id) {
    if (noteId_ == id) return;
    noteId_ = id;
    emit noteIdChanged();
}

void NoteEditorScreenModel::setBody(NoteEditorController* body) {
    if (body_ == body) return;
    if (body_) body_->disconnect(this);
    body_ = body;
    emit bodyChanged();
    if (!body_) return;
    connect(body_, &NoteEditorController::editorChanged, this, &NoteEditorScreenModel::watchBody);
    connect(body_, &NoteEditorController::formatStateChanged, this,
            &NoteEditorScreenModel::refreshStyleLabel);
    connect(body_, &NoteEditorController::imagePasteFailed, this,
            [this] { showMessage(QStringLiteral("Couldn't add the pasted image.")); });
    watchBody();
    if (pendingBody_) {
        const NoteDocument document = *std::exchange(pendingBody_, std::nullopt);
        body_->load(document);
        saved_.content = body_->contentJson();
        refreshOutline();
    }
    if (isAttached()) {
        std::shared_ptr<const NoteImageStore> store = container().read(noteImageStoreProvider);
        body_->setImagePasteHook([store](QByteArray bytes, QString extension) {
            return storePastedImage(store, std::move(bytes), std::move(extension));
        });
        body_->setImageResolver([store](const QString& path) { return store->resolve(path); });
    }
}

void NoteEditorScreenModel::setMessenger(SnackBarMessenger* messenger) {
    if (messenger_ == messenger) return;
    messenger_ = messenger;
    emit messengerChanged();
}

void NoteEditorScreenModel::watchBody() {
    disconnect(documentConnection_);
    if (!body_ || !body_->textDocument()) return;
    documentConnection_ = connect(body_->textDocument(), &QTextDocument::contentsChanged, this,
                                  &NoteEditorScreenModel::bodyChangedContents);
}

void NoteEditorScreenModel::bind(ProviderContainer& container) {
    if (body_) {
        // The hooks need the container, which a body set before binding did not have.
        NoteEditorController* body = std::exchange(body_, nullptr);
        setBody(body);
    }
    try {
        engine::BinaryMessenger* messenger = container.read(binaryMessengerProvider);
        if (messenger) {
            QPointer<NoteEditorScreenModel> self(this);
            dropRegion_ = std::make_unique<NoteDropRegion>(*messenger, [self](NoteDropPayload payload) {
                return self ? self->handleDrop(std::move(payload)) : nextEventLoopTurn();
            });
            emit dropRegionChanged();
        }
    } catch (const std::exception&) {
        // No native side (tests, the capture panel): the body takes no drops.
    }
    watch(allProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        const auto status = value.hasError() && !value.isLoading() ? TaskCreationProjectsModel::Error
                            : value.hasValue()                     ? TaskCreationProjectsModel::Ready
                                                                   : TaskCreationProjectsModel::Loading;
        if (value.hasValue()) {
            allProjects_ = value.value();
            projects_->setProjects(allProjects_);
            emit projectChanged();
        }
        if (status != projectsStatus_) {
            projectsStatus_ = status;
            emit projectsStatusChanged();
        }
    });
    watch(allTagsProvider, [this](const AsyncValue<std::vector<Tag>>& value) {
        if (value.hasValue()) allTags_ = value.value();
    });
    if (noteId_.isEmpty()) return;
    watch(noteTagsProvider(noteId_), [this](const AsyncValue<std::vector<Tag>>& value) {
        if (value.hasValue()) tags_->setTags(value.value());
    });
    watch(noteByIdProvider(noteId_), [this](const AsyncValue<std::optional<Note>>& value) {
        if (value.hasValue() && !value.isLoading()) onStoredNote(value.value());
    });
    runDetached(load(), QStringLiteral("Loading a note"));
}

QCoro::Task<void> NoteEditorScreenModel::load() {
    QPointer<NoteEditorScreenModel> self(this);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    const QString id = noteId_;
    const std::optional<Note> note = co_await dao->getNoteById(id);
    if (!self) co_return;
    if (!note) {
        container().read(routerProvider)->go(QStringLiteral("/notes"));
        co_return;
    }
    std::vector<Note> outbound = co_await dao->getOutboundLinks(id);
    std::vector<Note> backlinks = co_await dao->getBacklinks(id);
    if (!self) co_return;
    takeNote(*note);
    outbound_->setNotes(std::move(outbound));
    backlinks_->setNotes(std::move(backlinks));
    emit linksChanged();
    loaded_ = true;
    loading_ = false;
    emit loadingChanged();
    registration_ = OpenNoteEditors::add(id, {body_, [self]() -> QCoro::Task<void> {
                                                  return self ? self->flushSave() : nextEventLoopTurn();
                                              }});
}

void NoteEditorScreenModel::takeNote(const Note& note) {
    saveTimer_.cancel();
    title_ = note.title;
    projectId_ = note.projectId;
    archived_ = note.isArchived;
    stored_ = {note.title, note.projectId, note.content};
    const NoteDocument document = readNoteDocument(note);
    // With a body the saved content is what the body reads back, the form every later save compares.
    if (body_) {
        body_->load(document);
        saved_ = {note.title, note.projectId, body_->contentJson()};
    } else {
        saved_ = {note.title, note.projectId, document.toJson()};
        pendingBody_ = document;
    }
    emit titleChanged();
    emit projectChanged();
    emit archivedChanged();
    refreshOutline();
}

void NoteEditorScreenModel::onStoredNote(const std::optional<Note>& note) {
    if (!loaded_ || deleted_ || !note) return;
    if (note->isArchived != archived_) {
        archived_ = note->isArchived;
        emit archivedChanged();
    }
    // A row read before the page's own write landed: that write goes over it.
    if (writesInFlight_ > 0) return;
    const Snapshot row{note->title, note->projectId, note->content};
    if (row == stored_) return;
    // Unsaved edits win: the next save writes them over the row.
    if (hasUnsavedChanges()) return;
    takeNote(*note);
}

NoteEditorScreenModel::Snapshot NoteEditorScreenModel::current() const {
    return {title_, projectId_, body_ ? body_->contentJson() : saved_.content};
}

bool NoteEditorScreenModel::hasUnsavedChanges() const {
    return loaded_ && current() != saved_;
}

void NoteEditorScreenModel::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged();
    scheduleSave();
}

void NoteEditorScreenModel::bodyChangedContents() {
    if (!loaded_) return;
    scheduleSave();
    refreshOutline();
}

void NoteEditorScreenModel::scheduleSave() {
    if (!loaded_ || deleted_) return;
    saveTimer_ = Timer::singleShot(saveDelay, [this] { save(); });
}

void NoteEditorScreenModel::fieldsLostFocus() {
    if (!saveTimer_.isActive()) return;
    saveTimer_.cancel();
    save();
}

void NoteEditorScreenModel::save() {
    runDetached(flushSave(), QStringLiteral("Saving a note"));
}

QCoro::Task<void> NoteEditorScreenModel::flushSave() {
    saveTimer_.cancel();
    if (deleted_ || !loaded_ || !body_ || !isAttached()) co_return;
    const Snapshot now = current();
    if (now == saved_) co_return;
    NotesCompanion note;
    note.id = noteId_;
    note.projectId = now.projectId;
    note.title = now.title;
    note.content = now.content;
    note.contentPlain = body_->plainText();
    note.updatedAt = clockNow();
    saved_ = now;
    stored_ = now;
    QPointer<NoteEditorScreenModel> self(this);
    ++writesInFlight_;
    try {
        co_await writeNote(container().read(notesDaoProvider), std::move(note));
    } catch (...) {
        if (self) --writesInFlight_;
        throw;
    }
    // The page may be gone when the write ends (leaving queues it).
    if (self) --writesInFlight_;
}

void NoteEditorScreenModel::leave() {
    saveTimer_.cancel();
    registration_.reset();
    if (deleted_ || !loaded_ || !body_ || !isAttached()) return;
    if (isNoteLeftEmpty(title_, body_->document(), archived_)) {
        deleted_ = true;
        runDetached(dropNote(container().read(notesDaoProvider), noteId_),
                    QStringLiteral("Deleting an empty note"));
        return;
    }
    save();
}

// ---- Project --------------------------------------------------------------------------------------------

QString NoteEditorScreenModel::projectColor() const {
    if (!projectId_) return {};
    for (const Project& project : allProjects_)
        if (project.id == *projectId_) return project.color.value_or(QString());
    return {};
}

void NoteEditorScreenModel::selectProject(const QString& projectId) {
    std::optional<QString> chosen = projectId.isEmpty() ? std::nullopt : std::optional(projectId);
    if (chosen != projectId_) {
        projectId_ = std::move(chosen);
        emit projectChanged();
    }
    scheduleSave();
    runDetached(acknowledgeRouting(container().read(projectRoutingDecisionsDaoProvider), noteId_),
                QStringLiteral("Acknowledging a note's project"));
}

// ---- Archive and delete ---------------------------------------------------------------------------------

void NoteEditorScreenModel::toggleArchive() {
    if (!loaded_) return;
    runDetached(setArchived(!archived_), QStringLiteral("Archiving a note"));
}

QCoro::Task<void> NoteEditorScreenModel::setArchived(bool archived) {
    QPointer<NoteEditorScreenModel> self(this);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    if (archived) {
        co_await dao->archiveNote(noteId_);
        if (!self) co_return;
        archived_ = true;
        emit archivedChanged();
        container().read(routerProvider)->go(QStringLiteral("/notes"));
    } else {
        co_await dao->unarchiveNote(noteId_);
        if (!self) co_return;
        archived_ = false;
        emit archivedChanged();
    }
}

void NoteEditorScreenModel::requestDelete() {
    if (!loaded_) return;
    runDetached(deleteNote(), QStringLiteral("Deleting a note"));
}

QCoro::Task<void> NoteEditorScreenModel::deleteNote() {
    QPointer<NoteEditorScreenModel> self(this);
    std::shared_ptr<RootNavigator> navigator = container().read(rootNavigatorKey);
    const bool confirmed = co_await confirmDeleteNote(*navigator, noteDisplayTitle(title_));
    if (!self || !confirmed) co_return;
    deleted_ = true;
    saveTimer_.cancel();
    registration_.reset();
    const QString content = body_ ? body_->contentJson() : QString();
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    std::shared_ptr<const NoteImageStore> store = container().read(noteImageStoreProvider);
    std::shared_ptr<Router> router = container().read(routerProvider);
    co_await dao->deleteNote(noteId_);
    runDetached(store->deleteImagesIn(content, dao), QStringLiteral("Deleting a note's images"));
    if (self) router->go(QStringLiteral("/notes"));
}

// ---- Links ----------------------------------------------------------------------------------------------

QStringList NoteEditorScreenModel::linkExcludeIds() const {
    QStringList ids{noteId_};
    for (const Note& note : outbound_->notes())
        ids << note.id;
    return ids;
}

void NoteEditorScreenModel::linkNote(const QString& targetId) {
    runDetached(addLinkTo(targetId), QStringLiteral("Linking notes"));
}

void NoteEditorScreenModel::removeLink(const QString& targetId) {
    runDetached(removeLinkTo(targetId), QStringLiteral("Unlinking notes"));
}

QCoro::Task<void> NoteEditorScreenModel::addLinkTo(QString targetId) {
    QPointer<NoteEditorScreenModel> self(this);
    co_await container().read(notesDaoProvider)->addLink(noteId_, targetId);
    if (self) co_await refreshLinks();
}

QCoro::Task<void> NoteEditorScreenModel::removeLinkTo(QString targetId) {
    QPointer<NoteEditorScreenModel> self(this);
    co_await container().read(notesDaoProvider)->removeLink(noteId_, targetId);
    if (self) co_await refreshLinks();
}

QCoro::Task<void> NoteEditorScreenModel::refreshLinks() {
    QPointer<NoteEditorScreenModel> self(this);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    const QString id = noteId_;
    std::vector<Note> outbound = co_await dao->getOutboundLinks(id);
    std::vector<Note> backlinks = co_await dao->getBacklinks(id);
    if (!self) co_return;
    outbound_->setNotes(std::move(outbound));
    backlinks_->setNotes(std::move(backlinks));
    emit linksChanged();
}

void NoteEditorScreenModel::openNote(const QString& noteId) {
    container().read(routerProvider)->go(QStringLiteral("/notes/") + noteId);
}

void NoteEditorScreenModel::backToNotes() {
    container().read(routerProvider)->go(QStringLiteral("/notes"));
}

// ---- Outline --------------------------------------------------------------------------------------------

void NoteEditorScreenModel::refreshOutline() {
    QList<NoteOutlineEntry> entries =
        body_ ? buildNoteOutline(*body_->textDocument())
              : (pendingBody_ ? buildNoteOutline(*pendingBody_) : QList<NoteOutlineEntry>());
    if (entries == outlineEntries_) return;
    outlineEntries_ = std::move(entries);
    const QStringList keys = noteOutlineKeys(outlineEntries_);
    const QSet<QString> present(keys.begin(), keys.end());
    collapsed_.intersect(present);
    rebuildOutlineRows();
    emit outlineChanged();
}

void NoteEditorScreenModel::toggleOutlineSection(const QString& key) {
    if (!collapsed_.remove(key)) collapsed_.insert(key);
    rebuildOutlineRows();
}

void NoteEditorScreenModel::rebuildOutlineRows() {
    const QStringList keys = noteOutlineKeys(outlineEntries_);
    QSet<int> folded;
    for (int i = 0; i < keys.size(); ++i)
        if (collapsed_.contains(keys[i])) folded.insert(i);
    QList<NoteOutlineListModel::Row> rows;
    for (const int i : visibleNoteOutlineIndices(outlineEntries_, folded)) {
        const bool hasChildren =
            i + 1 < outlineEntries_.size() && outlineEntries_[i + 1].level > outlineEntries_[i].level;
        rows.push_back({i, outlineEntries_[i], keys[i], hasChildren, folded.contains(i)});
    }
    outlineRows_->setRows(std::move(rows));
}

// ---- Toolbar and inserts --------------------------------------------------------------------------------

void NoteEditorScreenModel::refreshStyleLabel() {
    const QString label =
        body_ ? noteTextStyleLabel(body_->isCode(), body_->headerLevel()) : QStringLiteral("Normal");
    if (label == styleLabel_) return;
    styleLabel_ = label;
    emit styleLabelChanged();
}

void NoteEditorScreenModel::insertDate() {
    if (!body_) return;
    const QString text = QLocale().toString(localDate(clockNow()), QLocale::LongFormat);
    NoteSelection selection = body_->selection();
    if (selection.end < 0) selection = NoteSelection::caret(0);
    const int start = std::max(0, selection.start);
    body_->replaceText(start, selection.end - start, text);
    body_->setSelection(NoteSelection::caret(start + int(text.size())));
}

void NoteEditorScreenModel::insertImage() {
    runDetached(insertImageFromPicker(), QStringLiteral("Inserting an image"));
}

QCoro::Task<void> NoteEditorScreenModel::insertImageFromPicker() {
    if (!body_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    const NoteImagePicker picker = container().read(noteImagePickerProvider);
    std::shared_ptr<const NoteImageStore> store = container().read(noteImageStoreProvider);
    const std::optional<QString> path = co_await picker();
    if (self) emit bodyFocusWanted();
    if (!self || !path) co_return;
    bool failed = false;
    try {
        const QString stored = co_await store->importImage(*path);
        if (self && self->body_) insertImageEmbed(*body_, stored);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed && self) showMessage(QStringLiteral("Couldn't add that image."));
}

void NoteEditorScreenModel::insertCode() {
    runDetached(insertCodeBlock(), QStringLiteral("Inserting a code block"));
}

QCoro::Task<void> NoteEditorScreenModel::insertCodeBlock() {
    if (!body_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    const NoteCodeEditor editor = container().read(noteCodeEditorProvider);
    const int at = insertCodeEmbed(*body_);
    const NoteCodeBlock block = noteCodeBlockAt(body_->document(), at).value_or(NoteCodeBlock{});
    const std::optional<NoteCodeBlock> edited = co_await editor(block);
    if (self) emit bodyFocusWanted();
    if (!self || !edited || !body_) co_return;
    body_->replaceEmbedAt(at, NoteEmbed{QStringLiteral("code"), edited->encode()});
}

void NoteEditorScreenModel::insertTable() {
    runDetached(insertTableBlock(), QStringLiteral("Inserting a table"));
}

QCoro::Task<void> NoteEditorScreenModel::insertTableBlock() {
    if (!body_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    const NoteTableEditor editor = container().read(noteTableEditorProvider);
    const int at = insertTableEmbed(*body_);
    const NoteTable table = noteTableAt(body_->document(), at).value_or(NoteTable::initial());
    const std::optional<NoteTable> edited = co_await editor(table);
    if (self) emit bodyFocusWanted();
    if (!self || !edited || !body_) co_return;
    body_->replaceEmbedAt(at, NoteEmbed{QStringLiteral("table"), edited->encode()});
}

QCoro::Task<void> NoteEditorScreenModel::handleDrop(NoteDropPayload payload) {
    if (!body_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    bool failed = false;
    try {
        co_await applyNoteDrop(*body_, std::move(payload), container().read(noteImageStoreProvider));
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed && self) showMessage(QStringLiteral("Couldn't add the dropped item."));
}

bool NoteEditorScreenModel::launchLink(const QString& text) {
    const std::optional<QUrl> url = noteLinkToOpen(text);
    if (!url) return false;
    return container().read(urlOpenerProvider)->open(*url);
}

// ---- Tags -----------------------------------------------------------------------------------------------

QVariantList NoteEditorScreenModel::tagSuggestions(const QString& text) const {
    QVariantList list;
    for (const Tag& tag : noteTagSuggestions(allTags_, tags_->tags(), text))
        list << QVariantMap{{QStringLiteral("tagId"), tag.id}, {QStringLiteral("name"), tag.name}};
    return list;
}

void NoteEditorScreenModel::submitTag(const QString& text) {
    runDetached(submitTagText(text), QStringLiteral("Adding a tag"));
}

void NoteEditorScreenModel::addTag(const QString& tagId) {
    runDetached(addTagById(tagId), QStringLiteral("Adding a tag"));
}

void NoteEditorScreenModel::removeTag(const QString& tagId) {
    runDetached(removeTagById(tagId), QStringLiteral("Removing a tag"));
}

QCoro::Task<void> NoteEditorScreenModel::submitTagText(QString text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    QString tagId;
    if (const std::optional<Tag> known = existingNoteTag(allTags_, name)) {
        tagId = known->id;
    } else {
        const Tag created = co_await container().read(notesDaoProvider)->findOrCreateTag(name);
        tagId = created.id;
    }
    if (self) co_await addTagById(tagId);
}

QCoro::Task<void> NoteEditorScreenModel::addTagById(QString tagId) {
    QPointer<NoteEditorScreenModel> self(this);
    QStringList ids;
    for (const Tag& tag : tags_->tags())
        ids << tag.id;
    if (!ids.contains(tagId)) {
        co_await container().read(notesDaoProvider)->setNoteTags(noteId_, ids << tagId);
        if (!self) co_return;
    }
    emit tagFieldCleared();
}

QCoro::Task<void> NoteEditorScreenModel::removeTagById(QString tagId) {
    QStringList ids;
    for (const Tag& tag : tags_->tags())
        if (tag.id != tagId) ids << tag.id;
    co_await container().read(notesDaoProvider)->setNoteTags(noteId_, ids);
}

// ---- Export and messages --------------------------------------------------------------------------------

void NoteEditorScreenModel::exportNote(const QString& format) {
    const std::optional<NoteExportFormat> chosen = noteExportFormatNamed(format);
    if (!chosen) return;
    runDetached(exportAs(*chosen), QStringLiteral("Exporting a note"));
}

void NoteEditorScreenModel::exportLinkedNotes() {
    runDetached(exportLinked(), QStringLiteral("Exporting linked notes"));
}

std::optional<Project> NoteEditorScreenModel::noteProject() const {
    if (!projectId_) return std::nullopt;
    for (const Project& project : allProjects_)
        if (project.id == *projectId_) return project;
    return std::nullopt;
}

QCoro::Task<void> NoteEditorScreenModel::exportAs(NoteExportFormat format) {
    if (deleted_ || !loaded_ || !body_ || exporting_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    setExporting(true);
    const NoteSaveLocationPicker picker = container().read(noteSaveLocationPickerProvider);
    const NoteExportReplaceConfirmer confirmReplace = container().read(noteExportReplaceConfirmerProvider);
    std::shared_ptr<const NoteExporter> exporter = container().read(noteExporterProvider);
    bool failed = false;
    std::optional<QString> written;
    std::optional<QString> path;
    try {
        // The file holds what is on screen; the row is written first only when it changed.
        co_await flushSave();
        if (self) {
            QCoro::Task<std::optional<QString>> choosing =
                chooseNoteExportFile(picker, confirmReplace, title_, format);
            path = co_await std::move(choosing);
        }
        if (self && path && body_) {
            NoteExportDocument document =
                noteExportDocumentFromDelta(title_, body_->document().toOperations(), noteProject(),
                                            tags_->tags(), outbound_->notes(), backlinks_->notes());
            QCoro::Task<void> writing = exporter->exportNote(std::move(document), format, *path);
            co_await std::move(writing);
            written = path;
        }
    } catch (const std::exception& error) {
        qCWarning(lcNotes, "A note export failed: %s", error.what());
        failed = true;
    }
    if (!self) co_return;
    if (failed)
        showMessage(noteExportFailedMessage(format, path.value_or(QString())));
    else if (written)
        showMessage(QStringLiteral("Exported ") + noteExportFormatLabel(format) + QStringLiteral(" to "),
                    *written);
    setExporting(false);
}

QCoro::Task<void> NoteEditorScreenModel::exportLinked() {
    if (deleted_ || !loaded_ || !body_ || exporting_) co_return;
    QPointer<NoteEditorScreenModel> self(this);
    const LinkedNoteExportAsker ask = container().read(linkedNoteExportAskerProvider);
    const std::optional<LinkedNoteExportOptions> options = co_await ask();
    if (!self || !options || deleted_ || exporting_) co_return;
    setExporting(true);
    const NoteSaveLocationPicker picker = container().read(noteSaveLocationPickerProvider);
    const NoteExportReplaceConfirmer confirmReplace = container().read(noteExportReplaceConfirmerProvider);
    const NoteExportDirectoryPicker folderPicker = container().read(noteExportDirectoryPickerProvider);
    std::shared_ptr<const NoteExporter> exporter = container().read(noteExporterProvider);
    std::shared_ptr<NotesDao> dao = container().read(notesDaoProvider);
    const QString id = noteId_;
    bool failed = false;
    bool nothingCollected = false;
    std::optional<NoteBundleResult> result;
    std::optional<QString> destination;
    try {
        co_await flushSave();
        if (self) {
            QCoro::Task<std::optional<QString>> choosing =
                options->output == NoteBundleOutput::combined
                    ? chooseNoteExportFile(picker, confirmReplace, title_, options->format)
                    : folderPicker();
            destination = co_await std::move(choosing);
        }
        if (self && destination) {
            QHash<QString, Project> projects;
            for (const Project& project : allProjects_)
                projects.insert(project.id, project);
            QCoro::Task<std::vector<NoteBundleEntry>> collecting =
                collectNoteBundle(dao, id, options->direction, std::move(projects));
            std::vector<NoteBundleEntry> entries = co_await std::move(collecting);
            if (entries.empty()) {
                nothingCollected = true;
            } else {
                QCoro::Task<NoteBundleResult> writing = exporter->exportBundle(
                    std::move(entries), options->format, options->output, *destination);
                result = co_await std::move(writing);
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcNotes, "A linked notes export failed: %s", error.what());
        failed = true;
    }
    if (!self) co_return;
    if (failed)
        showMessage(noteExportFailedMessage(options->format, destination.value_or(QString()),
                                            options->output != NoteBundleOutput::combined));
    else if (nothingCollected)
        showMessage(QStringLiteral("Couldn't export linked notes."));
    else if (result)
        showMessage(QStringLiteral("Exported ") + noteCountText(result->count) + QStringLiteral(" as ") +
                        noteExportFormatLabel(options->format) + QStringLiteral(" to "),
                    result->path);
    setExporting(false);
}

void NoteEditorScreenModel::setExporting(bool exporting) {
    if (exporting_ == exporting) return;
    exporting_ = exporting;
    emit exportingChanged();
}

void NoteEditorScreenModel::showMessage(const QString& text, const QString& filePath) {
    std::shared_ptr<UrlOpener> opener = isAttached() ? container().read(urlOpenerProvider) : nullptr;
    showNoteScreenMessage(messenger_, messageHide_, text, filePath, std::move(opener));
}

// ---- The route ------------------------------------------------------------------------------------------

void NoteEditorRoute::bind(ProviderContainer& container) {
    Q_UNUSED(container);
    watch(routerProvider, [this](const std::shared_ptr<Router>& router) {
        if (router_) router_->disconnect(this);
        router_ = router;
        connect(router_.get(), &Router::locationChanged, this, &NoteEditorRoute::refresh);
        refresh();
    });
}

void NoteEditorRoute::refresh() {
    const QString id = router_->current().parameters.value(QStringLiteral("id"));
    if (id == noteId_) return;
    noteId_ = id;
    emit noteIdChanged();
}

} // namespace orvel
