#pragma once

// What one feature contributes to the app: its routes and navigation entries, its settings pane and its
// long-lived services. Each feature exports one descriptor; the shell gathers them, so adding a feature
// changes nothing central.

#include "app/core/async/subscription.h"
#include "app/core/router/intents.h"
#include "app/core/router/qml_component.h"
#include "app/core/router/route_table.h"
#include "app/core/state/provider.h"
#include "app/core/theme/icon_set.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace orvel {

// One entry of the sidebar, the rail and the bottom bar. Icons are named by meaning (Icons).
struct NavigationEntry {
    QString label;
    QString path;
    QString icon;
    QString selectedIcon;
    // Where it stands among every feature's entries, smallest first.
    int order = 0;
    bool mirrorsInRightToLeft = false;
};

// What the settings rail shows at the right end of a pane's row.
struct SettingsStatusMark {
    enum class Kind { none, count, dot };
    Kind kind = Kind::none;
    int count = 0;
    QColor color;

    static SettingsStatusMark none() { return {}; }
    static SettingsStatusMark counted(int n) { return {Kind::count, n, {}}; }
    static SettingsStatusMark dot(QColor c) { return {Kind::dot, 0, c}; }
    bool operator==(const SettingsStatusMark&) const = default;
};

inline constexpr QRgb settingsStatusGreen = 0xFF6D9755;
inline constexpr QRgb settingsStatusAmber = 0xFFB45309;

// A count of one or more; nothing for none, and nothing while the count is unknown (loading or failed).
SettingsStatusMark countMark(std::optional<int> count);
// A dot of that colour while the condition holds.
SettingsStatusMark dotMark(bool condition, QRgb color);

// One pane of the settings sheet.
struct SettingsPane {
    QString name; // the pane's value name, as in the keys "settings-category-…"
    QString label;
    QString description;
    QString icon; // semantic icon name (Icons)
    QColor color;
    QString group;
    QStringList keywords; // lowercase
    // Where it stands in the rail, smallest first; panes of one group stand together.
    int order = 0;
    // The pane's body: a column of settings groups.
    QmlComponentName component;
    // The rail's mark for the pane; none when the pane never shows one.
    const Provider<SettingsStatusMark>* statusMark = nullptr;
};

// When a long-lived service starts.
enum class StartPhase {
    // Once the database is open and the settings row read, before any view is built.
    database,
    // When the root app is created, before its first frame.
    services,
    // Once the main window has drawn its first frame.
    afterFirstFrame,
};
// "database", "services", "after-first-frame".
QString startPhaseName(StartPhase phase);

// A long-lived service, started once in its phase. Within a phase services start in the order of the
// feature list (appFeatures()), and a feature's own in the order it lists them. What the start returns
// lives as long as the root app (a listener that keeps an auto-disposed provider alive, say).
struct ServiceStart {
    QString name;
    StartPhase phase = StartPhase::services;
    std::function<Subscription(ProviderContainer&)> start;
};

// Work the app awaits before its database opens, in the order of the feature list: what must be settled
// before anything reads the data (a restore a crash cut short). A step that throws stops start-up.
struct BeforeDatabaseStep {
    QString name;
    std::function<QCoro::Task<void>(ProviderContainer&)> run;
};

// Start-up stopped with a sentence for the user; a step throws it with what happened and what to do.
class StartupFailure : public std::runtime_error {
public:
    explicit StartupFailure(const QString& message)
        : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

// A piece one feature shows on another's screen: a component of the feature's own QML module, shown
// wherever a screen places `FeatureSlot { name: "<slot>" }`, among that slot's pieces smallest order
// first. The slot passes its context (the task, the meeting, the note) to the properties of the same
// names. Slots in use: "today.cards", "task-editor.sections", "note-editor.side", "meeting-editor.project"
// (where the meeting editor picks the project), "meeting-editor.sections".
struct SlotPiece {
    QString slot;
    QmlComponentName component;
    int order = 0;
};

// Something the user runs: from a key, a tray menu or a notification.
using FeatureAction = std::function<void(ProviderContainer&)>;

// A key of the main window that works on every screen ("Ctrl+N").
struct WindowShortcut {
    QString name;
    QString sequence;
    FeatureAction run;
};

// A key that works while another app has the focus, registered with the desktop. The user may change the
// chord; `defaultChord` is the one it starts with.
struct GlobalHotKey {
    QString name;
    QString defaultChord;
    FeatureAction run;
};

// An entry of the panel icon's menu.
struct TrayAction {
    QString name;
    QString label;
    int order = 0;
    FeatureAction run;
};

// A button of a notification the feature posts: its action id, and what a click on it runs with the
// notification's payload.
struct NotificationAction {
    QString actionId;
    std::function<void(ProviderContainer&, const QVariantMap& payload)> run;
};

// A top-level window of its own beside the main one (an overlay, a panel).
struct ExtraWindow {
    QString name;
    QmlComponentName component;
};

struct FeatureDescriptor {
    QString name;
    std::vector<Route> routes;
    std::vector<NavigationEntry> navigation;
    std::optional<SettingsPane> settingsPane;
    std::vector<BeforeDatabaseStep> beforeDatabase;
    std::vector<ServiceStart> services;
    std::vector<SlotPiece> slotPieces;
    // What the feature lets others open by intent.
    std::vector<IntentTarget> intents;
    std::vector<WindowShortcut> shortcuts;
    std::vector<GlobalHotKey> hotKeys;
    std::vector<TrayAction> trayActions;
    std::vector<NotificationAction> notificationActions;
    std::vector<ExtraWindow> windows;
    // The icons only this feature's screens use (its own <feature>_icons.h), for the font check.
    std::vector<IconEntry> icons;
};

using FeatureList = std::vector<FeatureDescriptor>;

// Every feature of the app. The shell provides the list (it overrides this provider); a container
// without it has no features, so its slots stay empty and nothing starts.
inline const Provider<std::shared_ptr<const FeatureList>> featureListProvider{
    "featureListProvider", [](Ref&) { return std::make_shared<const FeatureList>(); }};

// The features' intents, each under its feature's name.
std::shared_ptr<const IntentRegistry> intentRegistryOf(const FeatureList& features);

// A page route: the screen `page` of QML module `module`.
Route pageRoute(const QString& path, const QString& module, const QString& page, const QString& title,
                QVariantMap arguments = {}, std::vector<Route> children = {});
// A route that only sends its locations elsewhere.
Route redirectRoute(const QString& path, std::function<std::optional<QString>(const RouteMatch&)> to,
                    std::vector<Route> children = {});

} // namespace orvel
