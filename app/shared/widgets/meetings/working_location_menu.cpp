#include "app/shared/widgets/meetings/working_location_menu.h"

#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/calendar/working_location_controller.h"
#include "app/core/meetings/google_calendar_event.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/theme/icons.h"
#include "app/core/time/local_day.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/widgets_log.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <QVariantMap>
#include <chrono>
#include <utility>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds messageDuration{4000};

QmlComponentName widget(const char* name) {
    return {QString::fromLatin1(workingLocationMenuModule), QString::fromLatin1(name)};
}

QString typeGlyph(WorkingLocationType type) {
    switch (type) {
    case WorkingLocationType::home:
        return Icons::workingFromHome();
    case WorkingLocationType::office:
        return Icons::workingFromOffice();
    case WorkingLocationType::custom:
        return Icons::workingElsewhere();
    }
    return Icons::place();
}

} // namespace

std::vector<WorkingLocationMenuEntry>
workingLocationMenuEntries(const std::optional<WorkingLocation>& current) {
    const auto entry = [&](WorkingLocationType type, const char* choice, const QString& label) {
        return WorkingLocationMenuEntry{QString::fromLatin1(choice), label, typeGlyph(type),
                                        current && current->type == type};
    };
    return {entry(WorkingLocationType::home, "home", QStringLiteral("Home")),
            entry(WorkingLocationType::office, "office", QStringLiteral("Office")),
            entry(WorkingLocationType::custom, "custom", QStringLiteral("Custom…"))};
}

QVariantList workingLocationMenuModel(const std::vector<WorkingLocationMenuEntry>& entries) {
    QVariantList model;
    for (const WorkingLocationMenuEntry& entry : entries)
        model.push_back(QVariantMap{{QStringLiteral("choice"), entry.choice},
                                    {QStringLiteral("label"), entry.label},
                                    {QStringLiteral("glyph"), entry.glyph},
                                    {QStringLiteral("current"), entry.current}});
    return model;
}

QString workingLocationGlyph(const std::optional<WorkingLocation>& location) {
    return location ? typeGlyph(location->type) : Icons::place();
}

QString workingLocationFailureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CalendarWriteForbidden&) {
        return QStringLiteral("Reconnect your Google account in Settings to edit working location.");
    } catch (const WorkingLocationException& e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Couldn't update working location. Please try again.");
    }
}

WorkingLocationMenuContext workingLocationMenuContext(ProviderContainer& container,
                                                      SnackBarMessenger* messenger, QObject* screen) {
    return {container.read(rootNavigatorKey), container.read(workingLocationControllerProvider), messenger,
            screen, [] { return QAccessible::isActive(); }};
}

QCoro::Task<void> showWorkingLocationMenu(WorkingLocationMenuContext context,
                                          std::optional<WorkingLocation> current, QDate day, QPointF position,
                                          std::optional<QString> existingMeetingId) {
    const auto navigator = context.navigator;
    const QVariantMap menuProperties{
        {QStringLiteral("entries"), workingLocationMenuModel(workingLocationMenuEntries(current))},
        {QStringLiteral("screenX"), position.x()},
        {QStringLiteral("screenY"), position.y()}};
    const QVariant chosen = co_await navigator->show(widget(workingLocationMenuName), menuProperties);
    if (!chosen.isValid() || !context.screen) co_return;

    const QString choice = chosen.toString();
    WorkingLocation location;
    if (choice == u"home") {
        location = {WorkingLocationType::home, std::nullopt};
    } else if (choice == u"office") {
        location = {WorkingLocationType::office, std::nullopt};
    } else if (choice == u"custom") {
        const bool wasCustom = current && current->type == WorkingLocationType::custom;
        const QVariantMap promptProperties{
            {QStringLiteral("text"), wasCustom ? current->label.value_or(QString()) : QString()}};
        const QVariant answer = co_await navigator->show(widget(workingLocationPromptName), promptProperties);
        if (answer.typeId() != QMetaType::QString || !context.screen) co_return;
        location = {WorkingLocationType::custom, answer.toString().trimmed()};
    } else {
        co_return;
    }

    const bool accessible = context.accessibleNavigation && context.accessibleNavigation();
    const auto locations = context.locations;
    const Failure failure = co_await attempt(locations->setWorkingLocation(day, existingMeetingId, location));
    if (!context.screen || !context.messenger) co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure.error);
        } catch (const CalendarWriteForbidden&) {
        } catch (const WorkingLocationException&) {
        } catch (...) {
            // C++ keeps no stack trace of a caught error; its type and text are what the log can say.
            qCWarning(lcWidgets).noquote()
                << "Working location update failed:" << exceptionDetails(failure.error);
        }
    }
    const QString message = failure
                                ? workingLocationFailureMessage(failure.error)
                                : QStringLiteral("Working location set to ") + workingLocationLabel(location);
    showSelfDismissingSnackBar(*context.messenger, message, {}, messageDuration, accessible);
}

QCoro::Task<void> showWorkingLocationMenuForDay(WorkingLocationMenuContext context, QDateTime day,
                                                QPointF position, std::vector<DayMarker> markers) {
    std::optional<WorkingLocation> current;
    std::optional<QString> existing;
    for (const DayMarker& marker : markers) {
        if (!marker.isWorkingLocation()) continue;
        current = WorkingLocation::fromSubtype(marker.subtype, marker.label);
        existing = marker.meetingId;
        break;
    }
    const QDate date = localDate(day);
    co_await showWorkingLocationMenu(std::move(context), current, date, position, existing);
}

} // namespace orvel
