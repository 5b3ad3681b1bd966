#pragma once

#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/meetings/attendance.h"
#include "app/core/platform/meeting_transcription_channel.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class DeclineOffer;
class MeetingRecordingsDao;
class MeetingTranscriptionService;
class MeetingsDao;
class ProviderContainer;
class RootNavigator;
class SnackBarMessenger;

// The menu's module and root-navigator name.
inline constexpr const char* attendanceMenuModule = "Orvel.Widgets";
inline constexpr const char* attendanceMenuName = "MeetingAttendanceMenu";

// One row of a meeting's attendance menu.
struct AttendanceMenuEntry {
    // The intent's stored name, or "clear".
    QString choice;
    QString label;
    QString glyph;
    // The intent's colour; none for "Clear attendance", which takes the palette's.
    std::optional<QColor> color;
    bool current = false;
    bool dividerBefore = false;
    bool operator==(const AttendanceMenuEntry&) const = default;
};

// The menu's recording row, if any.
enum class RecordingMenuEntry { none, record, stop };

// What the recording row needs: the service, the sessions, and what this computer can do (none while that
// is not known yet).
struct AttendanceMenuRecording {
    std::shared_ptr<MeetingTranscriptionService> service;
    std::shared_ptr<MeetingRecordingsDao> recordings;
    std::optional<TranscriptionCapability> capability;
};
// Read from the app's providers as the menu opens.
AttendanceMenuRecording attendanceMenuRecording(ProviderContainer& container);

// The recording row for one occurrence (its start; none for a one-off meeting): none unless this computer
// can transcribe with the language model installed; "Stop recording" while this very occurrence records;
// nothing while another recording or any transcription runs; otherwise "Record meeting" when the
// occurrence has no recording yet or its latest was cancelled.
RecordingMenuEntry recordingMenuEntry(const std::optional<TranscriptionCapability>& capability,
                                      const std::optional<MeetingRecording>& active,
                                      const std::optional<MeetingRecording>& latest, const QString& meetingId,
                                      const std::optional<QDateTime>& occurrenceStart);

// The intents the meeting offers, then "Clear attendance" when one is set, then the recording row.
std::vector<AttendanceMenuEntry>
attendanceMenuEntries(std::optional<AttendanceIntent> current, bool past,
                      RecordingMenuEntry recording = RecordingMenuEntry::none);
// The rows as the menu's QML reads them (choice, label, glyph, color, current, dividerBefore).
QVariantList attendanceMenuModel(const std::vector<AttendanceMenuEntry>& entries);

// Pops the attendance menu up at `position` (window coordinates) and carries out the choice: the answer
// goes to the occurrence or the row as the target says; "Not planning to attend" before the meeting then
// hands it to the decline offer. "Record meeting" and "Stop recording" go to the recording service; a
// recording that cannot start or stop says why for 6 seconds. A failed write says why on the messenger.
// Stops quietly once `screen` is gone.
QCoro::Task<void> showMeetingAttendanceMenu(std::shared_ptr<RootNavigator> navigator,
                                            std::shared_ptr<MeetingsDao> meetings,
                                            std::shared_ptr<DeclineOffer> declineOffer,
                                            AttendanceMenuRecording recording, AttendanceTarget target,
                                            QPointF position, bool past,
                                            QPointer<SnackBarMessenger> messenger, QPointer<QObject> screen);

} // namespace orvel
