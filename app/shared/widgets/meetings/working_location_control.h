#pragma once

#include "app/core/meetings/working_location.h"
#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// "Working location: Home · tap to change", or "Set working location" when the day has none.
QString workingLocationTooltip(const std::optional<WorkingLocation>& location);
// The icon of the location, or a place pin when there is none.
QString workingLocationGlyph(const std::optional<WorkingLocation>& location);

// Today's working location, as the WorkingLocationControl shows it.
class WorkingLocationControlModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY locationChanged)
    Q_PROPERTY(QString glyph READ glyph NOTIFY locationChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY locationChanged)
public:
    using ViewModel::ViewModel;

    bool hasLocation() const { return location_.has_value(); }
    QString glyph() const { return workingLocationGlyph(location_); }
    QString tooltip() const { return workingLocationTooltip(location_); }

signals:
    void locationChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<WorkingLocation> location_;
};

} // namespace orvel
