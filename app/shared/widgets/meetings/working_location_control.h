#pragma once

#include "app/core/meetings/working_location.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvel {

// "Working location: Home · tap to change", or "Set working location" when the day has none.
QString workingLocationTooltip(const std::optional<WorkingLocation>& location);

// Today's working location, as the WorkingLocationControl in the Today header shows it; a tap opens the
// working-location menu for today.
class WorkingLocationControlModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY locationChanged)
    Q_PROPERTY(QString glyph READ glyph NOTIFY locationChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY locationChanged)
    // The icon's colour, the same in light and dark: muted when set, fainter when not.
    Q_PROPERTY(QColor color READ color NOTIFY locationChanged)
public:
    using SnackBarViewModel::SnackBarViewModel;

    bool hasLocation() const { return location_.has_value(); }
    QString glyph() const;
    QString tooltip() const { return workingLocationTooltip(location_); }
    QColor color() const;

    // The menu at `screenPosition`, for today with today's location and entry.
    Q_INVOKABLE void openMenu(const QPointF& screenPosition);

signals:
    void locationChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<WorkingLocation> location_;
    std::optional<QString> meetingId_;
    QDateTime day_;
};

} // namespace orvel
