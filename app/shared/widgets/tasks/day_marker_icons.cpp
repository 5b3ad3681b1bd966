#include "app/shared/widgets/tasks/day_marker_icons.h"

#include <QVariantMap>

namespace orvel {

namespace {

std::optional<MeetingEventType> markerEventType(const QString& name) {
    if (name == enumName(MeetingEventType::workingLocation)) return MeetingEventType::workingLocation;
    if (name == enumName(MeetingEventType::outOfOffice)) return MeetingEventType::outOfOffice;
    return std::nullopt;
}

} // namespace

std::optional<DayMarker> DayMarkerIconsModel::markerFrom(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<DayMarker>()) return value.value<DayMarker>();
    if (!value.canConvert<QVariantMap>()) return std::nullopt;
    const QVariantMap map = value.toMap();
    const auto type = markerEventType(map.value(QStringLiteral("eventType")).toString());
    if (!type) return std::nullopt;
    DayMarker marker;
    marker.eventType = *type;
    marker.label = map.value(QStringLiteral("label")).toString();
    if (const QString subtype = map.value(QStringLiteral("subtype")).toString(); !subtype.isEmpty())
        marker.subtype = subtype;
    marker.meetingId = map.value(QStringLiteral("meetingId")).toString();
    return marker;
}

DayMarkerIconsModel::DayMarkerIconsModel(QObject* parent)
    : RowListModel(
          {{"glyph", [](const DayMarker& m) { return QVariant(m.icon()); }},
           {"label", [](const DayMarker& m) { return QVariant(m.label); }},
           {"tappable", [](const DayMarker& m) { return QVariant(m.isWorkingLocation()); }},
           {"mirrorsInRightToLeft", [](const DayMarker& m) { return QVariant(m.mirrorsInRightToLeft()); }},
           {"meetingId", [](const DayMarker& m) { return QVariant(m.meetingId); }}},
          parent, /*displayRole*/ 1) {}

QVariantList DayMarkerIconsModel::markers() const {
    QVariantList list;
    for (const DayMarker& marker : rows())
        list << QVariant::fromValue(marker);
    return list;
}

void DayMarkerIconsModel::setMarkers(const QVariantList& markers) {
    QList<DayMarker> read;
    for (const QVariant& value : markers)
        if (auto marker = markerFrom(value)) read << *marker;
    setDayMarkers(std::move(read));
}

void DayMarkerIconsModel::setDayMarkers(QList<DayMarker> markers) {
    if (setRows(std::move(markers))) emit markersChanged();
}

} // namespace orvel
