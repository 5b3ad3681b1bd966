#include "app/core/meetings/working_location.h"

namespace orvel {

std::optional<WorkingLocation> WorkingLocation::fromSubtype(const std::optional<QString>& subtype,
                                                            const std::optional<QString>& label) {
    if (!subtype) return std::nullopt;
    if (*subtype == u"homeOffice") return WorkingLocation{WorkingLocationType::home, std::nullopt};
    if (*subtype == u"officeLocation") return WorkingLocation{WorkingLocationType::office, label};
    if (*subtype == u"customLocation") return WorkingLocation{WorkingLocationType::custom, label};
    return std::nullopt;
}

QString workingLocationLabel(const WorkingLocation& location) {
    const bool named = location.label && !location.label->isEmpty();
    switch (location.type) {
    case WorkingLocationType::home:
        return QStringLiteral("Home");
    case WorkingLocationType::office:
        return named ? *location.label : QStringLiteral("Office");
    case WorkingLocationType::custom:
        return named ? *location.label : QStringLiteral("Custom");
    }
    return QStringLiteral("Home");
}

} // namespace orvel
