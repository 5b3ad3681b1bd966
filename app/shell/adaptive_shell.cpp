#include "app/shell/adaptive_shell.h"

#include "app/core/async/detached.h"
#include "app/core/calendar/calendar_accounts_providers.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/tasks/task_editor.h"

#include <QKeyEvent>
#include <algorithm>
#include <chrono>

namespace orvel {

using namespace std::chrono_literals;

namespace {
// The settings sheet opens above every screen, as a dialog of the root navigator.
QCoro::Task<void> openSettingsSheetDialog(std::shared_ptr<RootNavigator> navigator, QString pane) {
    const QmlComponentName sheet{QStringLiteral("Orvel"), QStringLiteral("SettingsSheet")};
    const QVariantMap properties{{QStringLiteral("pane"), pane}};
    co_await navigator->show(sheet, properties);
}
QCoro::Task<void> openNewTaskDialog(std::shared_ptr<RootNavigator> navigator) {
    co_await showCreateTaskDialog(std::move(navigator));
}
// The row it leaves shows on the recording's own panel; here only a failure is of interest.
QCoro::Task<void> stopAndForget(std::shared_ptr<MeetingTranscriptionService> service, QString sessionId) {
    co_await service->stopRecording(std::move(sessionId));
}

} // namespace

const QStringList& autoCollapseRoutes() {
    static const QStringList routes = [] {
        QStringList paths;
        for (const NavigationEntry& item : navigationItems())
            if (item.path != QStringLiteral("/search")) paths << item.path;
        return paths;
    }();
    return routes;
}

bool isPhoneWidth(double width) {
    return width < phoneWidthLimit;
}

int selectedNavigationIndex(const QString& location) {
    const auto& items = navigationItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (location.startsWith(items[i].path)) return static_cast<int>(i);
    }
    return 0;
}

bool isSidebarCollapsed(const QString& location, double width, std::optional<bool> choice,
                        bool collapsedBefore) {
    if (choice) return *choice;
    const auto& routes = autoCollapseRoutes();
    const bool autoCollapses = std::any_of(
        routes.begin(), routes.end(), [&](const QString& prefix) { return location.startsWith(prefix); });
    return (autoCollapses || collapsedBefore) && width < autoCollapseWidthLimit;
}

SyncAvatar syncAvatarFor(const CalendarSyncStatus& sync, const BackupSyncStatus& backup,
                         const SidebarProfile& profile) {
    const bool calendarBusy = sync.activity == CalendarSyncActivity::refreshingCalendars ||
                              sync.activity == CalendarSyncActivity::syncing;
    const bool backupBusy =
        backup.activity == BackupSyncActivity::backingUp || backup.activity == BackupSyncActivity::restoring;
    SyncAvatar avatar;
    avatar.busy = calendarBusy || backupBusy;
    avatar.failed = sync.activity == CalendarSyncActivity::failed;
    if (avatar.failed)
        avatar.label = syncFailureText(sync);
    else if (backupBusy)
        avatar.label = backup.message.value_or(QStringLiteral("Backing up..."));
    else if (calendarBusy)
        avatar.label = sync.message.value_or(QStringLiteral("Syncing calendars..."));
    else
        avatar.label = profile.name;
    return avatar;
}

QString syncFailureText(const CalendarSyncStatus& sync) {
    return sync.message.value_or(QStringLiteral("Couldn't sync calendars."));
}

bool isSearchShortcut(int key, Qt::KeyboardModifiers modifiers) {
    return shellShortcut(key, modifiers) == ShellShortcut::search;
}

ShellShortcut shellShortcut(int key, Qt::KeyboardModifiers modifiers) {
    const auto relevant =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (relevant != Qt::ControlModifier) return ShellShortcut::none;
    switch (key) {
    case Qt::Key_K:
        return ShellShortcut::search;
    case Qt::Key_N:
        return ShellShortcut::newTask;
    case Qt::Key_Comma:
        return ShellShortcut::settings;
    case Qt::Key_Q:
        return ShellShortcut::quit;
    default:
        return ShellShortcut::none;
    }
}

// ---- NavigationItemsModel ---------------------------------------------------------------------------

NavigationItemsModel::NavigationItemsModel(QObject* parent)
    : RowListModel({{"label", [](const NavigationEntry& e) { return QVariant(e.label); }},
                    {"path", [](const NavigationEntry& e) { return QVariant(e.path); }},
                    {"iconName", [](const NavigationEntry& e) { return QVariant(e.icon); }},
                    {"selectedIconName", [](const NavigationEntry& e) { return QVariant(e.selectedIcon); }},
                    {"mirrorsInRightToLeft",
                     [](const NavigationEntry& e) { return QVariant(e.mirrorsInRightToLeft); }}},
                   parent, /*displayRole*/ 0) {
    resetRows(navigationItems());
}

// ---- SidebarSpacesModel -----------------------------------------------------------------------------

SidebarSpacesModel::SidebarSpacesModel(QObject* parent)
    : RowListModel({{"spaceId", [](const SidebarSpace& s) { return QVariant(s.id); }},
                    {"name", [](const SidebarSpace& s) { return QVariant(s.name); }},
                    {"color", [](const SidebarSpace& s) { return QVariant(s.color.value_or(QString())); }},
                    {"projectCount", [](const SidebarSpace& s) { return QVariant(s.projectCount); }}},
                   parent, /*displayRole*/ 1) {}

// ---- AdaptiveShellModel -----------------------------------------------------------------------------

AdaptiveShellModel::AdaptiveShellModel(QObject* parent)
    : ViewModel(parent), items_(new NavigationItemsModel(this)), spaces_(new SidebarSpacesModel(this)) {
    // The first layout is worked out from an expanded sidebar: it reads what was shown before.
    shown_ = layout();
    avatar_ = syncAvatarFor(sync_, backup_, profile_);
}

AdaptiveShellModel::~AdaptiveShellModel() {
    QObject::disconnect(routerConnection_);
    if (shortcutWindow_) shortcutWindow_->removeEventFilter(this);
}

void AdaptiveShellModel::setShortcutWindow(QQuickWindow* window) {
    if (shortcutWindow_ == window) return;
    if (shortcutWindow_) shortcutWindow_->removeEventFilter(this);
    shortcutWindow_ = window;
    if (window) window->installEventFilter(this);
    emit shortcutWindowChanged();
}

// Watched on the window rather than as a shortcut: a focused text field claims Ctrl+K for itself
// ("delete to end of line"), and search must still open from there.
bool AdaptiveShellModel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shortcutWindow_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (handleShortcut(key->key(), key->modifiers().toInt())) return true;
    }
    return ViewModel::eventFilter(watched, event);
}

QString AdaptiveShellModel::location() const {
    return router_ ? router_->location() : initialLocation;
}

bool AdaptiveShellModel::isSidebarCollapsed() const {
    return orvel::isSidebarCollapsed(location(), width_, choice_, shown_.collapsed);
}

bool AdaptiveShellModel::recordingInProgress() const {
    return recording_ && recording_->status == RecordingStatus::recording;
}

void AdaptiveShellModel::bind(ProviderContainer&) {
    watch(routerProvider, [this](const std::shared_ptr<Router>& router) {
        if (router == router_) return;
        QObject::disconnect(routerConnection_);
        router_ = router;
        routerConnection_ = connect(router_.get(), &Router::locationChanged, this, [this] {
            emit locationChanged();
            announce();
        });
        emit routerChanged();
        emit locationChanged();
        announce();
    });
    watch(spacesWithCountsProvider, [this](const AsyncValue<std::vector<SidebarSpace>>& spaces) {
        spaces_->setSpaces(spaces.valueOr({}));
    });
    watch(calendarSyncControllerProvider, [this](const CalendarSyncStatus& status) {
        sync_ = status;
        updateSync();
    });
    watch(backupSyncStatusProvider, [this](const BackupSyncStatus& status) {
        backup_ = status;
        updateSync();
    });
    watch(calendarAccountsProvider, [this](const AsyncValue<std::vector<CalendarAccount>>& accounts) {
        SidebarProfile profile = SidebarProfile::fromAccounts(accounts.valueOr({}));
        if (profile == profile_) return;
        profile_ = std::move(profile);
        emit profileChanged();
        updateSync();
    });
    watch(activeRecordingProvider, [this](const AsyncValue<std::optional<MeetingRecording>>& active) {
        setRecording(active.valueOr(std::nullopt));
    });
    followSidebarChoice();
}

void AdaptiveShellModel::setWindowWidth(qreal width) {
    if (qFuzzyCompare(width, width_)) return;
    width_ = width;
    emit windowWidthChanged();
    if (isAttached()) followSidebarChoice();
    announce();
}

void AdaptiveShellModel::followSidebarChoice() {
    if (isPhone()) {
        // Letting go of the provider disposes it (on the next turn), and the choice with it.
        choiceSubscription_.cancel();
        setChoice(std::nullopt);
        return;
    }
    if (choiceSubscription_.isActive()) return;
    choiceSubscription_ = container().listen(
        sidebarCollapsedProvider, [this](const std::optional<bool>& choice) { setChoice(choice); },
        ListenOptions{.fireImmediately = true});
}

void AdaptiveShellModel::setChoice(std::optional<bool> choice) {
    if (choice == choice_) return;
    choice_ = choice;
    announce();
}

void AdaptiveShellModel::announce() {
    const Layout now = layout();
    const Layout before = std::exchange(shown_, now);
    if (now.phone != before.phone) emit phoneChanged();
    if (now.collapsed != before.collapsed) emit sidebarCollapsedChanged();
    // Screens that fit themselves beside the sidebar follow what is shown, not the stored choice.
    if (isAttached()) {
        container().notifier(shownSidebarCollapsedProvider).set(now.collapsed);
        container().notifier(shownPhoneFormProvider).set(now.phone);
    }
}

void AdaptiveShellModel::updateSync() {
    SyncAvatar avatar = syncAvatarFor(sync_, backup_, profile_);
    if (avatar == avatar_) return;
    avatar_ = std::move(avatar);
    emit syncChanged();
}

void AdaptiveShellModel::setRecording(std::optional<MeetingRecording> recording) {
    if (recording == recording_) return;
    recording_ = std::move(recording);
    if (recording_) {
        if (!elapsedTimer_.isActive()) elapsedTimer_ = Timer::periodic(1s, [this] { updateElapsed(); });
    } else {
        elapsedTimer_.cancel();
    }
    emit recordingChanged();
    updateElapsed();
}

void AdaptiveShellModel::updateElapsed() {
    QString elapsed = recording_ ? recordingElapsedText(recording_->startedAt, clockNow()) : QString();
    if (elapsed == elapsed_) return;
    elapsed_ = std::move(elapsed);
    emit recordingElapsedChanged();
}

void AdaptiveShellModel::go(const QString& location) {
    if (router_) router_->go(location);
}

void AdaptiveShellModel::selectItem(int index) {
    const auto& items = orvel::navigationItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    go(items[static_cast<std::size_t>(index)].path);
}

void AdaptiveShellModel::toggleSidebar() {
    if (!isAttached() || isPhone()) return;
    container().notifier(sidebarCollapsedProvider).set(!isSidebarCollapsed());
}

void AdaptiveShellModel::openSearch() {
    go(QStringLiteral("/search"));
}

bool AdaptiveShellModel::handleShortcut(int key, int modifiers) {
    const ShellShortcut shortcut = shellShortcut(key, Qt::KeyboardModifiers(modifiers));
    if (shortcut == ShellShortcut::none) return false;
    if (shortcut == ShellShortcut::search) {
        openSearch();
        return true;
    }
    if (shortcut == ShellShortcut::quit) {
        // Through the window, as the window manager's close does: the executable ends the run there.
        if (shortcutWindow_) shortcutWindow_->close();
        return true;
    }
    // A new task or the settings open over the page, never over a dialog already open.
    if (!isAttached() || container().read(rootNavigatorKey)->count() > 0) return false;
    if (shortcut == ShellShortcut::newTask)
        runDetached(openNewTaskDialog(container().read(rootNavigatorKey)), QStringLiteral("New task"));
    else
        openSettings();
    return true;
}

namespace {

// The capture palette is quick capture's: the shell opens it as that feature's hot key does.
const GlobalHotKey* quickCaptureHotKey() {
    static const std::vector<GlobalHotKey> hotKeys = hotKeysOf(appFeatures());
    for (const GlobalHotKey& hotKey : hotKeys)
        if (hotKey.name == QStringLiteral("quickCapture")) return &hotKey;
    return nullptr;
}

} // namespace

QString AdaptiveShellModel::captureShortcut() {
    const GlobalHotKey* hotKey = quickCaptureHotKey();
    return hotKey ? hotKey->defaultChord : QString();
}

QString AdaptiveShellModel::captureTooltip() {
    const QString chord = captureShortcut();
    return chord.isEmpty() ? QStringLiteral("Quick capture")
                           : QStringLiteral("Quick capture (%1)").arg(chord);
}

void AdaptiveShellModel::openQuickCapture() {
    if (!isAttached()) return;
    if (const GlobalHotKey* hotKey = quickCaptureHotKey()) hotKey->run(container());
}

void AdaptiveShellModel::openSettings(const QString& pane) {
    if (!isAttached()) return;
    runDetached(openSettingsSheetDialog(container().read(rootNavigatorKey), pane),
                QStringLiteral("The settings sheet"));
}

void AdaptiveShellModel::stopRecording() {
    if (!isAttached() || !recording_) return;
    runDetached(stopAndForget(container().read(meetingTranscriptionServiceProvider), recording_->id),
                QStringLiteral("Stopping the recording"));
}

} // namespace orvel
