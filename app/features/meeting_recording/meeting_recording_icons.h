#pragma once

#include "app/core/theme/icon_set.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The icons only the recording panel uses. The descriptor lists them, so the font test checks them with
// the rest.
//
//   X(semantic name, code point)   // the font's glyph name
#define ORVEL_MEETING_RECORDING_ICONS(X) X(download, 0xe2c4) /* file_download */

// In this module's QML: `MeetingRecordingIcons.name`, in the font `Icons.family`.
class MeetingRecordingIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    ORVEL_MEETING_RECORDING_ICONS(ORVEL_ICON_PROPERTY)
public:
    explicit MeetingRecordingIcons(QObject* parent = nullptr) : QObject(parent) {}

    static std::vector<IconEntry> entries() { return {ORVEL_MEETING_RECORDING_ICONS(ORVEL_ICON_ENTRY)}; }
};

} // namespace orvel
