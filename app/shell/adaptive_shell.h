#pragma once

// The navigation shell around every routed page: its rules as plain functions, and the view models its
// QML binds to. The desktop form has a sidebar that is expanded or collapsed to an icon rail; below 600
// logical pixels of window width the phone form has a bottom bar and a floating capture button.

#include "app/core/backup/backup_sync_status.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/recording/recording_elapsed.h"
#include "app/core/router/router.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/shell/app_features.h"
#include "app/shell/sidebar_profile.h"
#include "app/shell/sidebar_providers.h"

#include <QDateTime>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// The navigation items come from the features (navigationItems(), app_features.h).
// The path prefixes on which a narrow desktop window collapses the sidebar: every item but "/search".
const QStringList& autoCollapseRoutes();

inline constexpr double phoneWidthLimit = 600;
inline constexpr double autoCollapseWidthLimit = 1060;

// Narrower than 600 logical pixels (exactly 600 is not a phone).
bool isPhoneWidth(double width);
// The first item whose path is a prefix of the location; 0 ("Today") when none is.
int selectedNavigationIndex(const QString& location);
// The user's choice when there is one; otherwise collapsed on an auto-collapse route below 1060 pixels.
// `collapsedBefore`: what the shell showed until now. A route that does not collapse the sidebar (search)
// leaves a rail a rail below the width, so the items do not move under the pointer that opened it.
bool isSidebarCollapsed(const QString& location, double width, std::optional<bool> choice,
                        bool collapsedBefore = false);

// The avatar in the sidebar's footer: a progress ring while busy, a badge when calendar sync failed, and a
// label for its tooltip and accessibility.
struct SyncAvatar {
    bool busy = false;
    bool failed = false;
    QString label;

    bool operator==(const SyncAvatar&) const = default;
};
SyncAvatar syncAvatarFor(const CalendarSyncStatus& sync, const BackupSyncStatus& backup,
                         const SidebarProfile& profile);
// The text of the floating calendar-sync failure pill.
QString syncFailureText(const CalendarSyncStatus& sync);

// The window's own keys, each with Control and no other modifier: K goes to search from any screen, N
// opens a new task, the comma the settings, Q quits.
enum class ShellShortcut { none, search, newTask, settings, quit };
ShellShortcut shellShortcut(int key, Qt::KeyboardModifiers modifiers);
bool isSearchShortcut(int key, Qt::KeyboardModifiers modifiers);

// The navigation items, for the sidebar, the rail and the bottom bar.
class NavigationItemsModel : public RowListModel<NavigationEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the shell")
public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        PathRole,
        IconRole,
        SelectedIconRole,
        MirrorsInRightToLeftRole
    };
    Q_ENUM(Role)

    explicit NavigationItemsModel(QObject* parent = nullptr);
};

// The sidebar's spaces with their project counts.
class SidebarSpacesModel : public RowListModel<SidebarSpace> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the shell")
public:
    enum Role { SpaceIdRole = Qt::UserRole + 1, NameRole, ColorRole, ProjectCountRole };
    Q_ENUM(Role)

    explicit SidebarSpacesModel(QObject* parent = nullptr);
    void setSpaces(std::vector<SidebarSpace> spaces) { setRows(std::move(spaces)); }
};

// The shell around the routed page. QML sets windowWidth from the window and binds to the rest.
class AdaptiveShellModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::Router* router READ router NOTIFY routerChanged)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY locationChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool phone READ isPhone NOTIFY phoneChanged)
    Q_PROPERTY(bool sidebarCollapsed READ isSidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(orvel::NavigationItemsModel* navigationItems READ navigationItems CONSTANT)
    Q_PROPERTY(orvel::SidebarSpacesModel* spaces READ spaces CONSTANT)
    Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
    // Empty when the profile has no subtitle.
    Q_PROPERTY(QString profileSubtitle READ profileSubtitle NOTIFY profileChanged)
    Q_PROPERTY(bool syncBusy READ syncBusy NOTIFY syncChanged)
    Q_PROPERTY(bool syncFailed READ syncFailed NOTIFY syncChanged)
    Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY syncChanged)
    // The avatar's accessibility announcement is live while busy or failed.
    Q_PROPERTY(bool syncAnnouncementLive READ syncAnnouncementLive NOTIFY syncChanged)
    Q_PROPERTY(QString syncFailureMessage READ syncFailureMessage NOTIFY syncChanged)
    Q_PROPERTY(bool recordingActive READ recordingActive NOTIFY recordingChanged)
    // The active recording is still recording (otherwise it is being transcribed).
    Q_PROPERTY(bool recordingInProgress READ recordingInProgress NOTIFY recordingChanged)
    Q_PROPERTY(QString recordingId READ recordingId NOTIFY recordingChanged)
    Q_PROPERTY(QString recordingElapsed READ recordingElapsed NOTIFY recordingElapsedChanged)
    // The window whose key presses the shell watches for Ctrl+K, before any text field can claim them.
    Q_PROPERTY(
        QQuickWindow* shortcutWindow READ shortcutWindow WRITE setShortcutWindow NOTIFY shortcutWindowChanged)
    Q_PROPERTY(QString searchShortcut READ searchShortcut CONSTANT)
    Q_PROPERTY(QString captureShortcut READ captureShortcut CONSTANT)
    Q_PROPERTY(QString captureTooltip READ captureTooltip CONSTANT)
public:
    explicit AdaptiveShellModel(QObject* parent = nullptr);
    ~AdaptiveShellModel() override;

    Router* router() const { return router_.get(); }
    QString location() const;
    int selectedIndex() const { return selectedNavigationIndex(location()); }
    qreal windowWidth() const { return width_; }
    void setWindowWidth(qreal width);
    bool isPhone() const { return isPhoneWidth(width_); }
    bool isSidebarCollapsed() const;
    NavigationItemsModel* navigationItems() const { return items_; }
    SidebarSpacesModel* spaces() const { return spaces_; }
    QString profileName() const { return profile_.name; }
    QString profileSubtitle() const { return profile_.subtitle.value_or(QString()); }
    bool syncBusy() const { return avatar_.busy; }
    bool syncFailed() const { return avatar_.failed; }
    QString syncLabel() const { return avatar_.label; }
    bool syncAnnouncementLive() const { return avatar_.busy || avatar_.failed; }
    QString syncFailureMessage() const { return syncFailureText(sync_); }
    bool recordingActive() const { return recording_.has_value(); }
    bool recordingInProgress() const;
    QString recordingId() const { return recording_ ? recording_->id : QString(); }
    QString recordingElapsed() const { return elapsed_; }
    QQuickWindow* shortcutWindow() const { return shortcutWindow_; }
    void setShortcutWindow(QQuickWindow* window);
    static QString searchShortcut() { return QStringLiteral("Ctrl+K"); }
    // Quick capture's hot key, as its feature sets it.
    static QString captureShortcut();
    static QString captureTooltip();

    // Replaces the location (no history).
    Q_INVOKABLE void go(const QString& location);
    // Goes to the navigation item at that index.
    Q_INVOKABLE void selectItem(int index);
    // The collapse button: fixes the user's choice to the opposite of what is shown (desktop form only).
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void openSearch();
    // A key press the shell handles (shellShortcut); true when it did.
    Q_INVOKABLE bool handleShortcut(int key, int modifiers);
    Q_INVOKABLE void openQuickCapture();
    // Opens the settings sheet, on that pane when one is named.
    Q_INVOKABLE void openSettings(const QString& pane = {});
    // The recording indicator's "Stop": ends the active recording without waiting for it.
    Q_INVOKABLE void stopRecording();

signals:
    void routerChanged();
    void locationChanged();
    void windowWidthChanged();
    void phoneChanged();
    void sidebarCollapsedChanged();
    void profileChanged();
    void syncChanged();
    void recordingChanged();
    void recordingElapsedChanged();
    void shortcutWindowChanged();

protected:
    void bind(ProviderContainer& container) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The desktop form watches the user's choice; the phone form lets it go.
    void followSidebarChoice();
    void setChoice(std::optional<bool> choice);
    void updateSync();
    void setRecording(std::optional<MeetingRecording> recording);
    void updateElapsed();
    struct Layout {
        bool phone = false;
        bool collapsed = false;
    };
    Layout layout() const { return {isPhone(), isSidebarCollapsed()}; }
    // Emits what changed in the layout since it was last announced.
    void announce();

    std::shared_ptr<Router> router_;
    QMetaObject::Connection routerConnection_;
    NavigationItemsModel* items_;
    SidebarSpacesModel* spaces_;
    qreal width_ = 0;
    std::optional<bool> choice_;
    Subscription choiceSubscription_;
    CalendarSyncStatus sync_;
    BackupSyncStatus backup_;
    SidebarProfile profile_ = SidebarProfile::fromAccounts({});
    SyncAvatar avatar_;
    std::optional<MeetingRecording> recording_;
    QString elapsed_;
    Timer elapsedTimer_;
    Layout shown_;
    QPointer<QQuickWindow> shortcutWindow_;
};

} // namespace orvel
