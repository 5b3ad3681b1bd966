#pragma once

#include <QString>
#include <optional>

// The video-meeting link of an event (Google Meet, Zoom, Microsoft Teams) and the name of its service.
namespace orvel::MeetingLink {

// The event's join link: the conference video entry point, else the legacy hangout link (each only as
// an http(s) URL), else the first service link in the location, else the first in the description.
std::optional<QString> fromEvent(const std::optional<QString>& description,
                                 const std::optional<QString>& hangoutLink,
                                 const std::optional<QString>& location,
                                 const std::optional<QString>& videoEntryPoint);

// The earliest Google Meet, Zoom or Microsoft Teams https link in free text, without trailing
// punctuation ("…/j/123)." gives "…/j/123"); none when there is none.
std::optional<QString> fromText(const QString& text);

// The display name of a meeting link's service: "Google Meet", "Zoom", "Microsoft Teams", else "meeting".
QString providerLabel(const QString& link);

} // namespace orvel::MeetingLink
