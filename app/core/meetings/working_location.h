#pragma once

#include <QString>
#include <optional>

namespace orvel {

enum class WorkingLocationType { home, office, custom };

// Where the user works on a day, as a working-location event in Google Calendar says.
struct WorkingLocation {
    WorkingLocationType type = WorkingLocationType::home;
    std::optional<QString> label; // the office's or place's name; none for home

    // The location of a working-location event from its subtype (the meeting's location column:
    // "homeOffice", "officeLocation" or "customLocation") and its label (the meeting's title); none for
    // any other subtype. Home takes no label.
    static std::optional<WorkingLocation> fromSubtype(const std::optional<QString>& subtype,
                                                      const std::optional<QString>& label);

    bool operator==(const WorkingLocation&) const = default;
};

// "Home"; an office's label, or "Office"; a custom place's label, or "Custom".
QString workingLocationLabel(const WorkingLocation& location);

} // namespace orvel
