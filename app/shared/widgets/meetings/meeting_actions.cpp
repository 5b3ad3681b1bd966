#include "app/shared/widgets/meetings/meeting_actions.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/attendance_display.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/router/router.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"

namespace orvel {

MeetingActions::MeetingActions(QObject* parent) : SnackBarViewModel(parent) {}

void MeetingActions::showAttendanceMenu(const QString& meetingId, const QDateTime& occurrenceStart,
                                        bool isOccurrence, const QString& intent, const QPointF& position,
                                        bool past) {
    const AttendanceTarget target{meetingId, occurrenceStart, isOccurrence, attendanceIntentNamed(intent)};
    runDetached(showMeetingAttendanceMenu(
                    container().read(rootNavigatorKey), container().read(meetingsDaoProvider),
                    container().read(declineOfferProvider), attendanceMenuRecording(container()), target,
                    position, past, messenger(), QPointer<QObject>(this)),
                QStringLiteral("The attendance menu"));
}

void MeetingActions::showEditor(const QString& meetingId, const QVariant& occurrenceStart) {
    std::optional<QDateTime> start;
    if (occurrenceStart.canConvert<QDateTime>() && occurrenceStart.toDateTime().isValid())
        start = occurrenceStart.toDateTime();
    runDetached(showMeetingEditorById(container().read(rootNavigatorKey),
                                      container().read(meetingsDaoProvider), meetingId, start),
                QStringLiteral("Opening a meeting"));
}

} // namespace orvel
