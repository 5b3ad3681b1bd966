// The one list of the host's native services. A new service is its folder and one line here.
#include "engine/protocol/activity.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/join_overlay.h"
#include "engine/protocol/meeting_transcription.h"
#include "engine/protocol/note_drop.h"
#include "engine/protocol/nudges.h"
#include "engine/protocol/on_device_decisions.h"
#include "engine/protocol/presence.h"
#include "engine/protocol/quick_capture.h"
#include "engine/protocol/sleep.h"
#include "host/activity/activity_service.h"
#include "host/command_line/instance_server.h"
#include "host/companion/companion_bridge.h"
#include "host/decisions/on_device_decisions_service.h"
#include "host/join_overlay/join_overlay_service.h"
#include "host/local_model/local_model.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/note_drop/note_drop_service.h"
#include "host/nudges/nudges_service.h"
#include "host/presence/presence_service.h"
#include "host/quick_capture/capture_panel.h"
#include "host/quick_capture/quick_capture_service.h"
#include "host/service/host_service.h"
#include "host/sleep/sleep_service.h"
#include "host/system/desktop_session.h"
#include "host/tray/tray_companion.h"
#include "host/x11/x11_desktop.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <type_traits>

namespace orvel::host {

namespace {
// What a backend factory makes, given the service's context where it takes one.
template <typename Backend> auto make(const Backend& backend, const ServiceContext& context) {
    if constexpr (std::is_invocable_v<const Backend&, const ServiceContext&>)
        return backend(context);
    else
        return backend();
}

// The service answering the channel, over what each backend factory makes when the service is created.
template <typename Service, typename... Backends>
HostServiceEntry entry(QStringView channel, Backends... backends) {
    return {channel.toString(), [backends...](const ServiceContext& context) -> std::unique_ptr<HostService> {
                return std::make_unique<Service>(context, make(backends, context)...);
            }};
}

// The X server Qt draws on, shared by the monitors; none on any other platform, and none in a Wayland
// session, where XWayland sees only part of the desktop.
std::shared_ptr<X11Desktop> sessionX11() {
    static const std::shared_ptr<X11Desktop> x11 =
        QGuiApplication::platformName() == QLatin1String("xcb") && !isWaylandSession() ? connectX11Desktop()
                                                                                       : nullptr;
    return x11;
}

std::unique_ptr<SleepSource> linuxSleep(const ServiceContext& context) {
    return logindSleepSource(QDBusConnection::systemBus(), context.clock, systemProcessRunner());
}

QDBusConnection systemBus() {
    return QDBusConnection::systemBus();
}

std::unique_ptr<PresenceSource> linuxPresence() {
    return linuxPresenceSource(
        {QDBusConnection::systemBus(), QDBusConnection::sessionBus(), sessionX11(), isWaylandSession()});
}

std::unique_ptr<Notifier> linuxNotifier() {
    return freedesktopNotifier(QDBusConnection::sessionBus());
}

std::unique_ptr<ActivitySource> linuxActivity() {
    X11ActivitySources sources = systemActivitySources();
    sources.x11 = sources.waylandSession ? nullptr : sessionX11();
    return x11ActivitySource(std::move(sources));
}
} // namespace

HostServiceEntry emptyStep(QString name) {
    return {std::move(name), [](const ServiceContext&) { return std::unique_ptr<HostService>(); }};
}

const std::vector<HostServiceEntry>& hostServices() {
    // In the order the main window creates them: the monitors and overlay first, the companion's panels
    // last, as they call into what comes before. Where this desktop's backend is not built yet the service
    // answers "unavailable"; an empty step is a service still to come.
    static const std::vector<HostServiceEntry> services{
        entry<SleepService>(protocol::sleep::name, &linuxSleep),
        entry<JoinOverlayService>(protocol::join_overlay::name, &linuxOverlayDesktop),
        entry<NoteDropService>(protocol::note_drop::name),
        entry<QuickCaptureService>(protocol::quick_capture::name, &x11GlobalHotkey, &x11FrontApplication),
        entry<MeetingTranscriptionService>(protocol::meeting_transcription::name, &linuxTranscriber),
        entry<OnDeviceDecisionsService>(protocol::on_device_decisions::name, &nullLocalModel, &systemBus),
        entry<NudgesService>(protocol::nudges::name, &linuxNotifier),
        entry<PresenceService>(protocol::presence::name, &linuxPresence),
        entry<ActivityService>(protocol::activity::name, &linuxActivity),
        entry<CompanionBridge>(protocol::companion::name),
        {QStringLiteral("capture_panel"), &createCapturePanel},
        {QStringLiteral("menu_bar_companion"), &createTrayCompanion},
        // Quick capture asks here whether the capture panel opens it, before the main window would.
        {QStringLiteral("capture_elsewhere"), &routeCaptureToPanel},
        // The command line's socket, over the companion bridge, once the panels are up.
        {QStringLiteral("command_line"), &createInstanceServer},
    };
    return services;
}

} // namespace orvel::host
