#include "app/shared/widgets/meeting_attendance_menu.h"

#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/meetings/attendance_display.h"
#include "app/core/router/root_navigator.h"
#include "app/core/theme/icons.h"
#include "app/shared/widgets/decline_offer.h"
#include "app/shared/widgets/snack_bar.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QVariantMap>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcWidgets, "orvel.widgets")
} // namespace

std::vector<AttendanceMenuEntry> attendanceMenuEntries(std::optional<AttendanceIntent> current, bool past) {
    std::vector<AttendanceMenuEntry> entries;
    for (const AttendanceIntent intent : offeredAttendanceIntents(past))
        entries.push_back({enumName(intent), AttendanceIntentDisplay::labelFor(intent, past),
                           AttendanceIntentDisplay::glyph(intent), AttendanceIntentDisplay::color(intent),
                           current == intent, false});
    if (current)
        entries.push_back({QStringLiteral("clear"), QStringLiteral("Clear attendance"),
                           Icons::attendanceClear(), std::nullopt, false, true});
    return entries;
}

QVariantList attendanceMenuModel(const std::vector<AttendanceMenuEntry>& entries) {
    QVariantList model;
    for (const AttendanceMenuEntry& entry : entries)
        model.push_back(
            QVariantMap{{QStringLiteral("choice"), entry.choice},
                        {QStringLiteral("label"), entry.label},
                        {QStringLiteral("glyph"), entry.glyph},
                        {QStringLiteral("color"), entry.color ? QVariant(*entry.color) : QVariant()},
                        {QStringLiteral("current"), entry.current},
                        {QStringLiteral("dividerBefore"), entry.dividerBefore}});
    return model;
}

QCoro::Task<void> showMeetingAttendanceMenu(std::shared_ptr<RootNavigator> navigator,
                                            std::shared_ptr<MeetingsDao> meetings,
                                            std::shared_ptr<DeclineOffer> declineOffer,
                                            AttendanceTarget target, QPointF position, bool past,
                                            QPointer<SnackBarMessenger> messenger, QPointer<QObject> screen) {
    const QmlComponentName menu{QString::fromLatin1(attendanceMenuModule),
                                QString::fromLatin1(attendanceMenuName)};
    const QVariantMap properties{
        {QStringLiteral("entries"), attendanceMenuModel(attendanceMenuEntries(target.intent, past))},
        {QStringLiteral("x"), position.x()},
        {QStringLiteral("y"), position.y()}};
    const QVariant chosen = co_await navigator->show(menu, properties);
    if (!chosen.isValid() || !screen) co_return;
    const QString choice = chosen.toString();
    const std::optional<AttendanceIntent> intent = attendanceIntentNamed(choice);
    if (!intent && choice != u"clear") co_return;

    const Failure failure = co_await attempt(
        meetings->setAttendance(target.meetingId, intent, target.isOccurrence, target.occurrenceStart));
    if (!screen) co_return;
    if (failure) {
        qCWarning(lcWidgets).noquote() << "Recording attendance failed:" << exceptionDetails(failure.error);
        if (messenger) messenger->showSelfDismissing(exceptionMessage(failure.error));
        co_return;
    }
    if (intent != AttendanceIntent::notAttended || past) co_return;
    const DeclineOfferRequest request{target.meetingId, target.isOccurrence, target.occurrenceStart,
                                      DeclineOfferWording::attendanceMenu};
    co_await declineOffer->offer(request, messenger);
}

} // namespace orvel
