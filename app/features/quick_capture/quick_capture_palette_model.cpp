#include "app/features/quick_capture/quick_capture_palette_model.h"

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/articles/article_image_store.h"
#include "app/core/articles/article_providers.h"
#include "app/core/articles/article_url.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/title_and_rest.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/local_day.h"
#include "app/features/quick_capture/capture_context.h"
#include "app/features/quick_capture/quick_capture_settings.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcQuickCapture, "orvel.quick_capture")

using namespace std::chrono_literals;

const QString saveFailed = QStringLiteral("Couldn't save. Try again.");
constexpr auto toastDuration = 4s;

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// What a save works from, taken as it starts: the palette may close (and go) while it runs.
struct SaveInput {
    CaptureMode mode = CaptureMode::note;
    QString text;
    std::optional<QString> projectId;
    bool today = false;
    bool readToday = false;
    std::optional<QString> taskId;
    std::optional<QString> linkUrl;
    std::optional<QString> pageTitle;
};

// The preferences the next opening starts from. The capture itself is already stored, so a failure here
// is only logged: reporting it would invite a retry that captures the same thing twice.
QCoro::Task<void> storeSticky(std::shared_ptr<SettingsDao> settings, CaptureMode mode,
                              std::optional<QString> projectId, bool withProject) {
    try {
        co_await setCaptureLastMode(*settings, mode);
        if (withProject) co_await setCaptureLastProjectId(*settings, projectId);
    } catch (...) {
        qCWarning(lcQuickCapture).noquote()
            << "Remembering the capture mode failed:" << exceptionDetails(std::current_exception());
    }
}

QCoro::Task<std::optional<ProjectRoutingSuggestion>> suggestProject(ProviderContainer* c, RoutableKind kind,
                                                                    QString title, QString rest,
                                                                    std::optional<QString> chosen) {
    if (chosen || title.isEmpty()) co_return std::nullopt;
    if (!c->read(aiAssistGateProvider)->isEnabled(AiFeature::projectRouting)) co_return std::nullopt;
    RoutableItem item{QStringLiteral("capture"), kind, title, nonEmpty(rest), {}, std::nullopt};
    const auto service = c->read(projectRoutingServiceProvider);
    co_return co_await service->suggestOne(std::move(item));
}

bool routes(const std::optional<ProjectRoutingSuggestion>& suggestion) {
    return suggestion && suggestion->projectId &&
           suggestion->disposition != ProjectRoutingDisposition::leaveUnassigned;
}

QCoro::Task<CaptureResult> withRouting(ProviderContainer* c, CaptureResult result,
                                       std::optional<ProjectRoutingSuggestion> suggestion,
                                       RoutedEntityType type) {
    if (!routes(suggestion)) co_return result;
    const auto service = c->read(projectRoutingServiceProvider);
    const std::optional<QString> decision = co_await service->record(*suggestion, type, result.id);
    const auto projects = c->read(projectsDaoProvider);
    if (const std::optional<Project> project = co_await projects->getProjectById(*suggestion->projectId))
        result.message += QStringLiteral(" to ") + project->name;
    if (suggestion->disposition == ProjectRoutingDisposition::applyWithUndo) result.undoDecisionId = decision;
    co_return result;
}

QCoro::Task<CaptureResult> saveNote(ProviderContainer* c, SaveInput in) {
    auto [title, rest] = splitTitleAndRest(in.text);
    const auto suggestion = co_await suggestProject(c, RoutableKind::note, title, rest, in.projectId);
    if (title.isEmpty()) title = QStringLiteral("Untitled note");
    const std::optional<QString> project = routes(suggestion) ? suggestion->projectId : in.projectId;
    const auto notes = c->read(notesDaoProvider);
    Note note;
    if (rest.isEmpty()) {
        note = co_await notes->createNote(title, project);
    } else {
        // The body goes in with the note, so a failure leaves no half-made note behind.
        const NoteDocument body = NoteDocument::fromPlainText(rest);
        note = co_await notes->createNote(title, project, body.toJson(), notePlainText(body));
    }
    co_await storeSticky(c->read(settingsDaoProvider), CaptureMode::note, in.projectId, true);
    CaptureResult result{QStringLiteral("Note saved"), CaptureResult::Target::note, note.id, std::nullopt};
    co_return co_await withRouting(c, std::move(result), suggestion, RoutedEntityType::note);
}

QCoro::Task<CaptureResult> saveTask(ProviderContainer* c, SaveInput in) {
    const auto [title, rest] = splitTitleAndRest(in.text);
    const auto suggestion = co_await suggestProject(c, RoutableKind::task, title, rest, in.projectId);
    NewTask task{TasksCompanion::insert(title), {}, std::nullopt};
    task.task.id = genId();
    task.task.projectId = routes(suggestion) ? suggestion->projectId : in.projectId;
    task.task.description = nonEmpty(rest);
    if (in.today) task.task.scheduledDate = localDayOf(clockNow());
    const auto commands = c->read(taskCommandsProvider);
    const QString id = co_await commands->create(std::move(task));
    co_await storeSticky(c->read(settingsDaoProvider), CaptureMode::task, in.projectId, true);
    CaptureResult result{in.today ? QStringLiteral("Task scheduled for today") : QStringLiteral("Task added"),
                         CaptureResult::Target::task, id, std::nullopt};
    co_return co_await withRouting(c, std::move(result), suggestion, RoutedEntityType::task);
}

QCoro::Task<CaptureResult> savePin(ProviderContainer* c, SaveInput in) {
    const CaptureResult nothing{QStringLiteral("Pinned"), CaptureResult::Target::none, {}, std::nullopt};
    if (!in.taskId) co_return nothing;
    const auto tasks = c->read(tasksDaoProvider);
    const std::optional<Task> task = co_await tasks->getTaskById(*in.taskId);
    if (!task) co_return nothing;
    const auto notes = c->read(notesDaoProvider);
    QString noteId = task->noteId.value_or(QString());
    if (noteId.isEmpty()) {
        const Note note = co_await notes->createNote(task->title, task->projectId);
        co_await tasks->setTaskNote(task->id, note.id);
        noteId = note.id;
    }
    co_await appendPin(noteId, notes, in.text);
    co_await storeSticky(c->read(settingsDaoProvider), CaptureMode::pin, std::nullopt, false);
    co_return CaptureResult{QStringLiteral("Pinned to ") + task->title, CaptureResult::Target::note, noteId,
                            std::nullopt};
}

QCoro::Task<CaptureResult> saveReadLater(ProviderContainer* c, SaveInput in) {
    const auto articles = c->read(articleServiceProvider);
    const ArticleSaveResult saved =
        co_await articles->save(*in.linkUrl, nonEmpty(in.text), in.readToday, in.pageTitle);
    QString message = saved.outcome == ArticleSaveOutcome::alreadyRead ? QStringLiteral("Already read")
                      : in.readToday ? QStringLiteral("Saved — read today")
                                     : QStringLiteral("Saved to Read Later");
    co_return CaptureResult{std::move(message), CaptureResult::Target::readLater, saved.article.id,
                            std::nullopt};
}

QCoro::Task<CaptureResult> runSaver(ProviderContainer* c, SaveInput in) {
    switch (in.mode) {
    case CaptureMode::note:
        return saveNote(c, std::move(in));
    case CaptureMode::task:
        return saveTask(c, std::move(in));
    case CaptureMode::pin:
        return savePin(c, std::move(in));
    case CaptureMode::readLater:
        break;
    }
    return saveReadLater(c, std::move(in));
}

QCoro::Task<void> editTask(std::shared_ptr<TasksDao> tasks, std::shared_ptr<RootNavigator> navigator,
                           QString id) {
    const std::optional<Task> task = co_await tasks->getTaskById(id);
    if (task) co_await showEditTaskDialog(std::move(navigator), *task);
}

// The toast's "Open": the capture on its own screen, or in the task editor.
void openTarget(ProviderContainer* c, const CaptureResult& result) {
    const auto navigator = c->read(rootNavigatorKey);
    if (!navigator->hostAttached()) return;
    switch (result.target) {
    case CaptureResult::Target::note:
        c->read(routerProvider)->go(QStringLiteral("/notes/") + result.id);
        break;
    case CaptureResult::Target::task:
        runDetached(editTask(c->read(tasksDaoProvider), navigator, result.id),
                    QStringLiteral("Opening a task"));
        break;
    case CaptureResult::Target::readLater:
        c->read(routerProvider)->go(QStringLiteral("/reading"));
        break;
    case CaptureResult::Target::none:
        break;
    }
}

QCoro::Task<void> undoRouting(std::shared_ptr<ProjectRoutingDecisionsDao> decisions, QString id) {
    co_await decisions->undo(id);
}

QCoro::Task<void> showOn(std::shared_ptr<RootNavigator> navigator, QmlComponentName dialog,
                         QVariantMap properties) {
    co_await navigator->show(dialog, std::move(properties));
}

void showToast(ProviderContainer* c, const CaptureResult& result) {
    const auto navigator = c->read(rootNavigatorKey);
    // No window shows dialogs: there is nowhere for the toast, and the capture stands without it.
    if (!navigator->hostAttached()) return;
    const auto messenger = c->read(quickCaptureMessengerProvider);
    QString action;
    if (result.undoDecisionId)
        action = QStringLiteral("Undo");
    else if (result.target != CaptureResult::Target::none && !result.id.isEmpty())
        action = QStringLiteral("Open");
    messenger->hideCurrent();
    SnackBar* bar = messenger->showSelfDismissing(result.message, action, int(toastDuration.count() * 1000));
    QObject::connect(bar, &SnackBar::actionTriggered, bar, [c, result] {
        if (result.undoDecisionId)
            runDetached(undoRouting(c->read(projectRoutingDecisionsDaoProvider), *result.undoDecisionId),
                        QStringLiteral("Undoing a routed project"));
        else
            openTarget(c, result);
    });
    if (navigator->idOf(QStringLiteral("QuickCaptureToast")) != 0) return;
    QVariantMap properties{{QStringLiteral("messenger"), QVariant::fromValue(messenger.get())}};
    const QmlComponentName toast{QStringLiteral("Orvel.QuickCapture"), QStringLiteral("QuickCaptureToast")};
    runDetached(showOn(navigator, toast, std::move(properties)), QStringLiteral("The quick-capture toast"));
}

} // namespace

QuickCapturePaletteModel::QuickCapturePaletteModel(QObject* parent) : ViewModel(parent) {}

QuickCapturePaletteModel::~QuickCapturePaletteModel() {
    if (inference_) inference_->dispose();
}

void QuickCapturePaletteModel::setBrowserUrl(const QString& url) {
    if (url == browserUrl_) return;
    browserUrl_ = url;
    emit stateChanged();
}

void QuickCapturePaletteModel::setBrowserTitle(const QString& title) {
    if (title == browserTitle_) return;
    browserTitle_ = title;
    emit stateChanged();
}

void QuickCapturePaletteModel::bind(ProviderContainer& container) {
    context_ = container.read(captureContextProvider);
    // What does not wait on the database is right from the first frame.
    if (!browserUrl_.isEmpty()) {
        mode_ = CaptureMode::readLater;
        linkUrl_ = browserUrl_;
        pageTitle_ = nonEmpty(browserTitle_);
    } else if (context_.taskId) {
        mode_ = CaptureMode::pin;
    }
    // The palette works without the on-device assist: if it cannot be built, nothing is inferred.
    try {
        inference_ = std::make_unique<CaptureModeInferenceController>(
            container.read(captureModeInferenceServiceProvider), context_,
            [self = QPointer(this)](CaptureMode mode) {
                if (self) self->applyInferred(mode);
            },
            400ms);
    } catch (...) {
        qCDebug(lcQuickCapture).noquote()
            << "Capture-mode inference is unavailable:" << exceptionDetails(std::current_exception());
    }
    emit stateChanged();
    runDetached(open(), QStringLiteral("Opening quick capture"));
}

QCoro::Task<void> QuickCapturePaletteModel::open() {
    QPointer self(this);
    ProviderContainer* c = &container();
    if (context_.taskId) runDetached(loadPinTarget(), QStringLiteral("Loading the pin target"));
    const auto settingsDao = c->read(settingsDaoProvider);
    std::optional<Setting> settings;
    try {
        settings = co_await settingsDao->getSettings();
    } catch (...) {
        qCWarning(lcQuickCapture).noquote()
            << "Reading the capture settings failed:" << exceptionDetails(std::current_exception());
    }
    if (!self || !open_) co_return;
    if (settings) {
        if (!linkUrl_ && !context_.taskId && settings->captureLastMode) {
            const std::optional<CaptureMode> stored = captureModeFromName(*settings->captureLastMode);
            if (stored && *stored != CaptureMode::readLater && !inferred_) mode_ = *stored;
        }
        projectId_ = settings->captureLastProjectId;
        showHint_ = browserCaptureDenied_ && !settings->readLaterAutomationHintShown;
    }
    opened_ = true;
    emit stateChanged();
    if (linkUrl_) runDetached(lookUpLink(), QStringLiteral("Looking up a captured link"));
    if (mode_ == CaptureMode::readLater) enterReadLater();
}

QCoro::Task<void> QuickCapturePaletteModel::loadPinTarget() {
    QPointer self(this);
    const auto tasks = container().read(tasksDaoProvider);
    PinTarget target = PinTarget::failed;
    QString title;
    try {
        const std::optional<Task> task = co_await tasks->getTaskById(*context_.taskId);
        target = task ? PinTarget::found : PinTarget::missing;
        if (task) title = task->title;
    } catch (...) {
        qCWarning(lcQuickCapture).noquote()
            << "Loading the pin target failed:" << exceptionDetails(std::current_exception());
    }
    if (!self || !open_) co_return;
    pinTarget_ = target;
    pinTitle_ = title;
    emit stateChanged();
}

void QuickCapturePaletteModel::enterReadLater() {
    if (!isAttached()) return;
    if (showHint_ && !hintMarked_) {
        hintMarked_ = true;
        runDetached(markHintSeen(), QStringLiteral("Marking the browser hint as seen"));
    }
    if (linkUrl_) return;
    // Only now is the clipboard wanted: it is scanned for a link and nothing of it is kept.
    const std::optional<QString> url = firstHttpUrlIn(container().read(captureClipboardTextProvider)());
    if (!url) return;
    linkUrl_ = url;
    pageTitle_.reset();
    existing_.reset();
    emit stateChanged();
    runDetached(lookUpLink(), QStringLiteral("Looking up a captured link"));
}

QCoro::Task<void> QuickCapturePaletteModel::markHintSeen() {
    SettingsCompanion changes;
    changes.readLaterAutomationHintShown = true;
    const auto settings = container().read(settingsDaoProvider);
    co_await settings->update(std::move(changes));
}

QCoro::Task<void> QuickCapturePaletteModel::lookUpLink() {
    QPointer self(this);
    const QString url = *linkUrl_;
    const auto articles = container().read(articleServiceProvider);
    const std::optional<Article> existing = co_await articles->lookup(url);
    if (!self || !open_ || linkUrl_ != url) co_return;
    existing_ = existing;
    emit stateChanged();
}

QString QuickCapturePaletteModel::modeName() const {
    return captureModeName(mode_);
}

void QuickCapturePaletteModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    if (!error_.isEmpty() && !saving_) {
        error_.clear();
        emit stateChanged();
    }
    if (inference_ && open_) inference_->textChanged(text_);
}

QString QuickCapturePaletteModel::placeholder() const {
    switch (mode_) {
    case CaptureMode::note:
        return QStringLiteral("First line is the title");
    case CaptureMode::task:
        return QStringLiteral("What needs doing?");
    case CaptureMode::pin:
        return QStringLiteral("Add a note to what you're working on");
    case CaptureMode::readLater:
        break;
    }
    return QStringLiteral("Why save this? (optional)");
}

void QuickCapturePaletteModel::setToday(bool today) {
    if (today == today_ || saving_) return;
    today_ = today;
    emit stateChanged();
}

void QuickCapturePaletteModel::setReadToday(bool today) {
    if (today == readToday_ || saving_) return;
    readToday_ = today;
    emit stateChanged();
}

QString QuickCapturePaletteModel::pinLabel() const {
    if (!context_.taskId)
        return QStringLiteral("Nothing active to pin. Start a timer, or switch to Note or Task.");
    switch (pinTarget_) {
    case PinTarget::loading:
        return QStringLiteral("Pin → ");
    case PinTarget::found:
        return QStringLiteral("Pin → ") + pinTitle_;
    case PinTarget::missing:
        return QStringLiteral("Nothing active to pin.");
    case PinTarget::failed:
        break;
    }
    return QStringLiteral("Pin target unavailable");
}

QString QuickCapturePaletteModel::linkTitle() const {
    if (!linkUrl_) return {};
    if (existing_ && !existing_->title.trimmed().isEmpty()) return existing_->title;
    if (pageTitle_) return *pageTitle_;
    return linkDomain();
}

QString QuickCapturePaletteModel::linkDomain() const {
    return linkUrl_ ? articleDomain(*linkUrl_) : QString();
}

QString QuickCapturePaletteModel::linkFavicon() const {
    if (!existing_ || !existing_->faviconPath || !isAttached()) return {};
    const std::optional<QString> file =
        container().read(articleImageStoreProvider)->resolve(*existing_->faviconPath);
    return file ? QUrl::fromLocalFile(*file).toString() : QString();
}

QString QuickCapturePaletteModel::linkBadge() const {
    if (!existing_) return {};
    return existing_->readAt ? QStringLiteral("Already read") : QStringLiteral("Already saved");
}

QString QuickCapturePaletteModel::linkMissingText() const {
    if (linkUrl_ || showHint_) return {};
    return QStringLiteral("No link found — copy a URL or open the palette from a browser.");
}

QString QuickCapturePaletteModel::browserHint() const {
    return QStringLiteral(
        "Orvel couldn't read your browser's tab. Copy the link first, then open Quick Capture.");
}

bool QuickCapturePaletteModel::canSave() const {
    if (saving_) return false;
    if (mode_ == CaptureMode::pin) return context_.taskId.has_value();
    if (mode_ == CaptureMode::readLater) return linkUrl_.has_value();
    return true;
}

void QuickCapturePaletteModel::chooseMode(const QString& mode) {
    if (const std::optional<CaptureMode> chosen = captureModeFromName(mode)) chooseMode(*chosen);
}

void QuickCapturePaletteModel::chooseMode(CaptureMode mode) {
    if (saving_ || !open_) return;
    if (inference_) inference_->userChoseMode();
    if (mode == mode_) {
        if (!std::exchange(inferred_, false)) return;
        emit stateChanged();
        return;
    }
    mode_ = mode;
    inferred_ = false;
    error_.clear();
    emit stateChanged();
    if (mode_ == CaptureMode::readLater) enterReadLater();
}

void QuickCapturePaletteModel::applyInferred(CaptureMode mode) {
    if (!open_ || saving_) return;
    if (mode == CaptureMode::pin && !context_.taskId) return;
    if (mode == CaptureMode::readLater || mode_ == CaptureMode::readLater) return;
    mode_ = mode;
    inferred_ = true;
    emit stateChanged();
}

void QuickCapturePaletteModel::chooseProject(const QString& projectId) {
    if (saving_) return;
    const std::optional<QString> id = nonEmpty(projectId);
    if (id == projectId_) return;
    projectId_ = id;
    emit stateChanged();
}

void QuickCapturePaletteModel::markUnread() {
    if (!existing_ || !existing_->readAt || !open_) return;
    runDetached(unread(existing_->id), QStringLiteral("Marking an article unread"));
}

QCoro::Task<void> QuickCapturePaletteModel::unread(QString id) {
    QPointer self(this);
    const auto articles = container().read(articleServiceProvider);
    co_await articles->markUnread(id);
    if (self && open_ && linkUrl_) co_await lookUpLink();
}

void QuickCapturePaletteModel::save() {
    if (saving_ || confirming_ || !open_ || !isAttached()) return;
    if (mode_ == CaptureMode::pin && !context_.taskId) return;
    if (mode_ == CaptureMode::readLater && !linkUrl_) return;
    if (mode_ != CaptureMode::readLater && text_.trimmed().isEmpty()) {
        error_ = QStringLiteral("Type something first.");
        emit stateChanged();
        return;
    }
    runDetached(runSave(), QStringLiteral("Saving a capture"));
}

QCoro::Task<void> QuickCapturePaletteModel::runSave() {
    QPointer self(this);
    ProviderContainer* c = &container();
    SaveInput input{mode_, text_, projectId_, today_, readToday_, context_.taskId, linkUrl_, pageTitle_};
    const bool toast = !suppressToast_;
    saving_ = true;
    error_.clear();
    emit stateChanged();
    std::optional<CaptureResult> result;
    try {
        result = co_await runSaver(c, std::move(input));
    } catch (...) {
        qCWarning(lcQuickCapture).noquote()
            << "Saving a capture failed:" << exceptionDetails(std::current_exception());
    }
    if (!self || !open_) co_return;
    saving_ = false;
    if (!result) {
        error_ = saveFailed;
        emit stateChanged();
        co_return;
    }
    close();
    if (toast) showToast(c, *result);
}

void QuickCapturePaletteModel::dismiss() {
    if (confirming_ || !open_) return;
    if (text_.trimmed().isEmpty()) {
        close();
        return;
    }
    confirming_ = true;
    emit stateChanged();
    emit discardRequested();
}

void QuickCapturePaletteModel::answerDiscard(bool discard) {
    if (!confirming_) return;
    confirming_ = false;
    emit stateChanged();
    if (!open_) return;
    if (discard)
        close();
    else
        emit focusTextRequested();
}

void QuickCapturePaletteModel::close() {
    if (!open_) return;
    closed();
    emit closeRequested();
}

void QuickCapturePaletteModel::closed() {
    if (!open_) return;
    open_ = false;
    if (inference_) inference_->dispose();
    emit stateChanged();
}

} // namespace orvel
