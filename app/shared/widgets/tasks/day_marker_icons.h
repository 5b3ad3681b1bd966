#pragma once

#include "app/core/meetings/day_marker.h"
#include "app/core/state/row_list_model.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The icons of one day's markers, for the DayMarkerIcons widget. `markers` takes dayMarker values, or
// objects with the same keys ({ eventType, label, subtype, meetingId }); anything else is left out.
class DayMarkerIconsModel : public RowListModel<DayMarker, QList<DayMarker>> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList markers READ markers WRITE setMarkers NOTIFY markersChanged)
public:
    enum Role {
        GlyphRole = Qt::UserRole + 1,
        LabelRole,
        TappableRole,
        MirrorsInRightToLeftRole,
        MeetingIdRole
    };

    explicit DayMarkerIconsModel(QObject* parent = nullptr);

    QVariantList markers() const;
    void setMarkers(const QVariantList& markers);
    const QList<DayMarker>& dayMarkers() const { return rows(); }
    void setDayMarkers(QList<DayMarker> markers);

    // One marker from QML: a dayMarker value or an object with its keys; none for anything else.
    static std::optional<DayMarker> markerFrom(const QVariant& value);

signals:
    void markersChanged();
};

} // namespace orvel
