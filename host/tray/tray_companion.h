#pragma once

#include "engine/channel_value.h"
#include "host/service/host_service.h"
#include "host/tray/companion_menu_model.h"

#include <QMenu>
#include <QObject>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel::host {

class CompanionBridge;

// Orvel in the desktop's system tray: an icon whose tooltip says whether a timer runs and for how long, and
// a menu of the running timer, the next meeting, the work day and today's tasks, read from the library's
// latest snapshot. Commands go back through the companion bridge; a refusal shows its sentence in an alert.
// Where the desktop has no tray the icon stays hidden; capture stays reachable by the hot key and the
// command line.
class TrayCompanion final : public QObject, public HostService {
    Q_OBJECT
public:
    // What the tray does on the desktop beyond its own icon and menu.
    struct Desktop {
        std::function<void()> openOrvel;    // brings the main window forward
        std::function<void()> quickCapture; // opens capture
        std::function<void()> quit;         // ends Orvel
        std::function<void(const QString& message)> alert;
    };

    // Subscribes to the bridge's snapshots and shows the one it already has.
    TrayCompanion(CompanionBridge& bridge, const HostClock& clock, Desktop desktop);
    ~TrayCompanion() override;

    // Reads the snapshot and refreshes the tooltip, the ticker and the menu when it is open.
    void apply(const engine::ChannelValue& snapshot);
    // What choosing an item does: a command for the library, or the host's own action.
    void pick(const CompanionMenuAction& action);
    // The capture panel takes over the "Quick Capture…" item once it exists.
    void setOnQuickCapture(std::function<void()> open) { desktop_.quickCapture = std::move(open); }

    const CompanionMenuModel& model() const { return model_; }
    QMenu& menu() { return menu_; }
    QString toolTip() const { return icon_.toolTip(); }
    // The icon sits in a tray; false where the desktop has none.
    bool iconShown() const { return icon_.isVisible(); }
    // The icon's place on the screen, where the tray says it (XEmbed trays do, StatusNotifier ones do not).
    std::optional<QRect> iconGeometry() const;
    // The one-second ticker runs, which it does exactly while a timer runs.
    bool ticking() const { return ticking_; }

private:
    void rebuildMenu();
    void clearMenu();
    void addItems(QMenu& menu, const std::vector<CompanionMenuItem>& items);
    void refreshToolTip();
    void scheduleTick();
    QCoro::Task<void> runCommand(engine::ChannelValue command);

    CompanionBridge& bridge_;
    const HostClock& clock_;
    Desktop desktop_;
    CompanionMenuModel model_;
    QMenu menu_;
    std::vector<std::unique_ptr<QMenu>> submenus_;
    QSystemTrayIcon icon_;
    bool menuIsOpen_ = false;
    bool ticking_ = false;
    // Ticks armed before the timer stopped, or restarted, do nothing when they come.
    int tickGeneration_ = 0;
};

// The tray as the start-up makes it, over the companion bridge an earlier step created; null without one.
std::unique_ptr<HostService> createTrayCompanion(const ServiceContext& context);

} // namespace orvel::host
