#include "app/core/meetings/meeting_editor.h"

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/router/root_navigator.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace orvel {

QVariantMap meetingEditorProperties(const Meeting& meeting, const std::optional<QDateTime>& occurrenceStart) {
    QVariantMap properties{{QStringLiteral("meeting"), QVariant::fromValue(meeting)}};
    if (occurrenceStart) properties.insert(QStringLiteral("occurrenceStart"), *occurrenceStart);
    return properties;
}

std::optional<Meeting> meetingFromDialogProperty(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<Meeting>()) return std::nullopt;
    return value.value<Meeting>();
}

QCoro::Task<void> showMeetingEditorById(std::shared_ptr<RootNavigator> navigator,
                                        std::shared_ptr<MeetingsDao> meetings, QString meetingId,
                                        std::optional<QDateTime> occurrenceStart) {
    const std::optional<Meeting> meeting = co_await meetings->getMeetingById(meetingId);
    if (!meeting) co_return;
    QVariantMap properties = meetingEditorProperties(*meeting, occurrenceStart);
    co_await navigator->open(intents::meetingEdit, std::move(properties));
}

bool isPastMeeting(const Meeting& meeting, const QDateTime& now) {
    return meeting.endTime <= now;
}

bool meetingAttendanceSupported(const Meeting& meeting) {
    return !meeting.isAllDay && !meeting.recurrence;
}

bool meetingRecordingSupported(const Meeting& meeting) {
    return meeting.eventType == MeetingEventType::standard && !meeting.isCancelled;
}

QString meetingProjectRowId(const Meeting& meeting) {
    return meeting.recurringMeetingId.value_or(meeting.id);
}

QString meetingTimeText(const Meeting& meeting) {
    const QString day = formatShortDay(localDate(meeting.startTime));
    if (meeting.isAllDay) return QStringLiteral("All day · ") + day;
    return day + QStringLiteral(" · ") + formatTimeOfDay(localTimeOfDay(meeting.startTime)) +
           QStringLiteral(" – ") + formatTimeOfDay(localTimeOfDay(meeting.endTime));
}

QString meetingAttendeesText(const std::optional<QString>& attendeesJson) {
    if (!attendeesJson) return {};
    const QJsonDocument document = QJsonDocument::fromJson(attendeesJson->toUtf8());
    if (!document.isArray()) return {};
    QStringList names;
    QSet<QString> seen;
    for (const QJsonValue& entry : document.array()) {
        if (!entry.isObject()) continue;
        const QJsonObject attendee = entry.toObject();
        QString name = attendee.value(QStringLiteral("displayName")).toString().trimmed();
        if (name.isEmpty()) name = attendee.value(QStringLiteral("email")).toString().trimmed();
        if (name.isEmpty() || seen.contains(name)) continue;
        seen.insert(name);
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

QString meetingCalendarsText(int count) {
    return QStringLiteral(
               "This meeting is on %1 of your connected calendars. Orvel shows and counts it once.")
        .arg(count);
}

QString occurrenceCalendarUrl(const QString& calendarUrl, const QString& externalEventId,
                              const QDateTime& occurrenceStart, bool allDay,
                              const std::optional<QString>& accountEmail) {
    QUrl url(calendarUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return calendarUrl;
    // An all-day occurrence is named by its calendar day, which the stored instant starts in local time.
    const QString start = allDay ? localDate(occurrenceStart).toString(QStringLiteral("yyyyMMdd"))
                                 : occurrenceStart.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString eid = externalEventId + u'_' + start + u' ' + accountEmail.value_or(QString());
    // Base64 has "+", "/" and "=": written encoded so the page reads back exactly this text.
    const QString value =
        QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(eid.toUtf8().toBase64())));
    // The first "eid" takes the new value in its place; any repeat goes.
    QList<QPair<QString, QString>> items;
    bool replaced = false;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        if (item.first != u"eid") {
            items.append(item);
        } else if (!replaced) {
            items.append({item.first, value});
            replaced = true;
        }
    }
    if (!replaced) items.append({QStringLiteral("eid"), value});
    QUrlQuery query;
    query.setQueryItems(items);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

RsvpChip rsvpChipFor(std::optional<CalendarResponseStatus> status) {
    switch (status.value_or(CalendarResponseStatus::needsAction)) {
    case CalendarResponseStatus::accepted:
        return {QStringLiteral("Going"), QColor::fromRgba(0xFF4A7B4C)};
    case CalendarResponseStatus::tentative:
        return {QStringLiteral("Maybe"), QColor::fromRgba(0xFF246585)};
    case CalendarResponseStatus::declined:
        return {QStringLiteral("Declined"), QColor::fromRgba(0xFFC8503C)};
    case CalendarResponseStatus::needsAction:
        break;
    }
    return {QStringLiteral("No response"), std::nullopt};
}

} // namespace orvel
