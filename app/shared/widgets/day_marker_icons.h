#pragma once

#include "app/core/meetings/day_marker.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The icons of one day's markers, for the DayMarkerIcons widget. `markers` takes dayMarker values, or
// objects with the same keys ({ eventType, label, subtype, meetingId }); anything else is left out.
class DayMarkerIconsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList markers READ markers WRITE setMarkers NOTIFY markersChanged)
    Q_PROPERTY(int count READ count NOTIFY markersChanged)
public:
    enum Role {
        GlyphRole = Qt::UserRole + 1,
        LabelRole,
        TappableRole,
        MirrorsInRightToLeftRole,
        MeetingIdRole
    };

    explicit DayMarkerIconsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList markers() const;
    void setMarkers(const QVariantList& markers);
    const QList<DayMarker>& dayMarkers() const { return markers_; }
    void setDayMarkers(QList<DayMarker> markers);
    int count() const { return int(markers_.size()); }

    // One marker from QML: a dayMarker value or an object with its keys; none for anything else.
    static std::optional<DayMarker> markerFrom(const QVariant& value);

signals:
    void markersChanged();

private:
    QList<DayMarker> markers_;
};

} // namespace orvel
