#include "app/shared/widgets/day_marker_icons.h"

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

int DayMarkerIconsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant DayMarkerIconsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const DayMarker& marker = markers_.at(index.row());
    switch (role) {
    case GlyphRole:
        return marker.icon();
    case LabelRole:
    case Qt::DisplayRole:
        return marker.label;
    case TappableRole:
        return marker.isWorkingLocation();
    case MirrorsInRightToLeftRole:
        return marker.mirrorsInRightToLeft();
    case MeetingIdRole:
        return marker.meetingId;
    default:
        return {};
    }
}

QHash<int, QByteArray> DayMarkerIconsModel::roleNames() const {
    return {{GlyphRole, "glyph"},
            {LabelRole, "label"},
            {TappableRole, "tappable"},
            {MirrorsInRightToLeftRole, "mirrorsInRightToLeft"},
            {MeetingIdRole, "meetingId"}};
}

QVariantList DayMarkerIconsModel::markers() const {
    QVariantList list;
    for (const DayMarker& marker : markers_)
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
    if (markers == markers_) return;
    beginResetModel();
    markers_ = std::move(markers);
    endResetModel();
    emit markersChanged();
}

} // namespace orvel
