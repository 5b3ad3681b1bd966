#include "host/tray/tray_companion.h"

#include "engine/protocol/companion.h"
#include "host/companion/companion_bridge.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcTray, "orvel.tray", QtInfoMsg)

constexpr auto tickInterval = std::chrono::seconds(1);

QIcon trayIcon() {
    QIcon icon(QStringLiteral(":/orvel/tray/orvel-tray.svg"));
    // Symbolic: the tray may recolour it to suit the panel.
    icon.setIsMask(true);
    return icon;
}

// A modal box that does not block: no event loop of its own, so the app goes on and can still quit.
void showAlert(const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvel"), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    box->raise();
    box->activateWindow();
}
} // namespace

TrayCompanion::TrayCompanion(CompanionBridge& bridge, const HostClock& clock, Desktop desktop)
    : bridge_(bridge), clock_(clock), desktop_(std::move(desktop)) {
    menu_.setTitle(QStringLiteral("Orvel"));
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        menuIsOpen_ = true;
        rebuildMenu();
    });
    connect(&menu_, &QMenu::aboutToHide, this, [this] { menuIsOpen_ = false; });
    icon_.setIcon(trayIcon());
    icon_.setContextMenu(&menu_);
    // The menu's first contents, for trays that read it before they open it.
    rebuildMenu();

    const QPointer<TrayCompanion> self(this);
    bridge_.setOnSnapshot([self](const engine::ChannelValue& snapshot) {
        if (self) self->apply(snapshot);
    });
    apply(bridge_.lastSnapshot());

    if (QSystemTrayIcon::isSystemTrayAvailable())
        icon_.show();
    else
        qCInfo(lcTray) << "This desktop has no system tray: Orvel's tray icon stays hidden";
}

TrayCompanion::~TrayCompanion() {
    bridge_.setOnSnapshot({});
    icon_.hide();
    clearMenu();
}

void TrayCompanion::apply(const engine::ChannelValue& snapshot) {
    model_ = CompanionMenuModel(snapshot);
    refreshToolTip();
    if (menuIsOpen_) rebuildMenu();
    if (model_.timer() && !ticking_) {
        ticking_ = true;
        scheduleTick();
    } else if (!model_.timer() && ticking_) {
        ticking_ = false;
        ++tickGeneration_;
    }
}

void TrayCompanion::scheduleTick() {
    clock_.callAfter(tickInterval, this, [this, generation = tickGeneration_] {
        if (generation != tickGeneration_ || !ticking_) return;
        refreshToolTip();
        scheduleTick();
    });
}

void TrayCompanion::refreshToolTip() {
    // Tray hosts draw no text beside the icon: the running time goes in the tooltip's second line.
    QString text = QStringLiteral("Orvel");
    if (const auto& timer = model_.timer())
        text = QStringLiteral("Orvel, timer running\n") +
               CompanionMenuModel::clock(double(timer->startedAt.msecsTo(clock_.now())) / 1000.0);
    if (icon_.toolTip() != text) icon_.setToolTip(text);
}

void TrayCompanion::rebuildMenu() {
    clearMenu();
    addItems(menu_, model_.items(clock_.now()));
}

void TrayCompanion::clearMenu() {
    // Emptied item by item, submenus first: a menu frees the desktop's copy of an item (the D-Bus menu's)
    // only when the item is removed from it, not when the menu itself goes.
    for (const std::unique_ptr<QMenu>& submenu : submenus_)
        submenu->clear();
    menu_.clear();
    submenus_.clear();
}

void TrayCompanion::addItems(QMenu& menu, const std::vector<CompanionMenuItem>& items) {
    for (const CompanionMenuItem& item : items) {
        switch (item.kind) {
        case CompanionMenuItem::Kind::Label:
            menu.addAction(item.title)->setEnabled(false);
            break;
        case CompanionMenuItem::Kind::Action:
            connect(menu.addAction(item.title), &QAction::triggered, this,
                    [this, action = item.action] { pick(action); });
            break;
        case CompanionMenuItem::Kind::Submenu: {
            QMenu* submenu = submenus_.emplace_back(std::make_unique<QMenu>(item.title)).get();
            addItems(*submenu, item.children);
            menu.addMenu(submenu);
            break;
        }
        case CompanionMenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        }
    }
}

void TrayCompanion::pick(const CompanionMenuAction& action) {
    switch (action.kind) {
    case CompanionMenuAction::Kind::Quit:
        if (desktop_.quit) desktop_.quit();
        return;
    case CompanionMenuAction::Kind::OpenOrvel:
        if (desktop_.openOrvel) desktop_.openOrvel();
        return;
    case CompanionMenuAction::Kind::QuickCapture:
        if (desktop_.quickCapture) desktop_.quickCapture();
        return;
    default:
        break;
    }
    if (const auto command = action.command()) runCommand(*command);
}

QCoro::Task<void> TrayCompanion::runCommand(engine::ChannelValue command) {
    const QPointer<TrayCompanion> self(this);
    QString problem;
    try {
        const CompanionReply reply = co_await bridge_.run(std::move(command));
        // Asked for the app, the bridge has brought the window forward; done, the next snapshot shows it.
        if (!reply.ok && !reply.needsApp) problem = reply.message;
    } catch (const CompanionError& error) {
        problem = error.description();
    }
    if (!self || problem.isEmpty()) co_return;
    qCInfo(lcTray) << "A tray command did not go through:" << problem;
    if (desktop_.alert) desktop_.alert(problem);
}

std::optional<QRect> TrayCompanion::iconGeometry() const {
    if (!icon_.isVisible()) return std::nullopt;
    const QRect geometry = icon_.geometry();
    return geometry.isEmpty() ? std::nullopt : std::optional(geometry);
}

std::unique_ptr<HostService> createTrayCompanion(const ServiceContext& context) {
    auto* bridge = context.created
                       ? dynamic_cast<CompanionBridge*>(context.created(protocol::companion::name.toString()))
                       : nullptr;
    if (!bridge) return nullptr;
    const QPointer<QWindow> window(context.window);
    const std::function<void()> bringForward = context.bringForward;
    TrayCompanion::Desktop desktop;
    desktop.openOrvel = bringForward;
    // Until the start-up routes it through quick capture, the main window comes forward.
    desktop.quickCapture = bringForward;
    // Closing the main window is what ends Orvel, as from its own close button. Before the window has
    // first shown there is nothing to close (closing it would do nothing), so Orvel quits directly.
    desktop.quit = [window] {
        if (window && window->handle())
            window->close();
        else
            QCoreApplication::quit();
    };
    desktop.alert = [bringForward](const QString& message) {
        if (bringForward) bringForward();
        showAlert(message);
    };
    return std::make_unique<TrayCompanion>(*bridge, context.clock, std::move(desktop));
}

} // namespace orvel::host
