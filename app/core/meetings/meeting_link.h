#pragma once

#include <QString>

namespace orvel::MeetingLink {

// The display name of a meeting link's service: "Google Meet", "Zoom", "Microsoft Teams", else "meeting".
QString providerLabel(const QString& link);

} // namespace orvel::MeetingLink
