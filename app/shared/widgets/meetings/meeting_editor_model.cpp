#include "app/shared/widgets/meetings/meeting_editor_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/attendance_display.h"
#include "app/core/meetings/google_calendar_url.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/meetings/meeting_link.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "app/shared/widgets/widgets_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QUrl>
#include <QVariantMap>

namespace orvel {

namespace {

const QString meetingLinkFailedText = QStringLiteral("Couldn't open the meeting link");
const QString calendarFailedText = QStringLiteral("Couldn't open Google Calendar");

QCoro::Task<bool> transcriptionSupported(QCoro::Task<TranscriptionCapability> capability) {
    co_return (co_await std::move(capability)).supported;
}

bool isHttpsLink(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().compare(u"https", Qt::CaseInsensitive) == 0 &&
           !parsed.host().isEmpty();
}

} // namespace

const FutureProvider<bool> meetingRecordingAvailableProvider{
    "meetingRecordingAvailableProvider",
    [](Ref& ref) { return transcriptionSupported(ref.future(transcriptionCapabilityProvider)); }};

MeetingEditorModel::MeetingEditorModel(QObject* parent) : SnackBarViewModel(parent) {}

QVariant MeetingEditorModel::meetingValue() const {
    return meeting_ ? QVariant::fromValue(*meeting_) : QVariant();
}

void MeetingEditorModel::setMeeting(const QVariant& value) {
    // The editor shows one row for its whole life.
    if (meeting_ || isAttached()) return;
    meeting_ = meetingFromDialogProperty(value);
    if (!meeting_) return;
    intent_ = storedIntent_ = meeting_->attendanceIntent;
    emit stateChanged();
}

QVariant MeetingEditorModel::occurrenceStartValue() const {
    return occurrenceStart_ ? QVariant(*occurrenceStart_) : QVariant();
}

void MeetingEditorModel::setOccurrenceStart(const QVariant& value) {
    if (isAttached()) return;
    const QDateTime start = value.toDateTime();
    occurrenceStart_ = start.isValid() ? std::optional<QDateTime>(start) : std::nullopt;
    emit stateChanged();
}

void MeetingEditorModel::bind(ProviderContainer&) {
    watch(meetingRecordingAvailableProvider, [this](const AsyncValue<bool>& available) {
        const bool now = available.hasValue() && !available.hasError() && available.value();
        if (now == recordingAvailable_) return;
        recordingAvailable_ = now;
        emit stateChanged();
    });
    if (!meeting_) {
        loading_ = false;
        emit stateChanged();
        return;
    }
    runDetached(load(), QStringLiteral("Reading a meeting"));
}

QCoro::Task<void> MeetingEditorModel::load() {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const auto notes = container().read(notesDaoProvider);
    const Meeting row = *meeting_;
    std::optional<Project> project;
    std::optional<Note> note;
    std::vector<MeetingCalendarCopyRow> copies;
    std::optional<QString> email;
    std::optional<QDateTime> nearest;
    try {
        const QString projectRow = meetingProjectRowId(row);
        project = co_await meetings->getProjectForMeeting(projectRow);
        if (row.noteId) note = co_await notes->getNoteById(*row.noteId);
        copies = co_await meetings->getMeetingCopiesByICalUid(row.iCalUid);
        std::optional<MeetingCalendarCopyRow> own;
        for (const MeetingCalendarCopyRow& copy : copies)
            if (copy.meeting.id == row.id) own = copy;
        if (!own) own = co_await meetings->getMeetingCalendarCopyById(row.id);
        if (own && own->account) email = own->account->email;
        if (row.recurrence) {
            const std::vector<Meeting> exceptions = co_await meetings->getExceptionsForMaster(row.id);
            nearest = nearestOccurrenceStart(row, exceptions, clockNow());
        }
    } catch (...) {
        // What was read still shows; the actions work on the row itself.
        qCWarning(lcWidgets).noquote()
            << "Reading the meeting's details failed:" << exceptionDetails(std::current_exception());
    }
    if (!self) co_return;
    projectId_ = storedProjectId_ = project ? std::optional<QString>(project->id) : std::nullopt;
    note_ = storedNote_ = note;
    copies_ = std::move(copies);
    accountEmail_ = email;
    nearestOccurrence_ = nearest;
    loading_ = false;
    emit stateChanged();
}

QString MeetingEditorModel::timeText() const {
    return meeting_ ? meetingTimeText(*meeting_) : QString();
}

QString MeetingEditorModel::location() const {
    return meeting_ ? meeting_->location.value_or(QString()).trimmed() : QString();
}

QString MeetingEditorModel::attendeesText() const {
    return meeting_ ? meetingAttendeesText(meeting_->attendees) : QString();
}

bool MeetingEditorModel::isGoogle() const {
    return meeting_ && meeting_->origin == MeetingOrigin::google;
}

bool MeetingEditorModel::hasCalendarUrl() const {
    return meeting_ && !meeting_->googleCalendarUrl.value_or(QString()).trimmed().isEmpty();
}

QString MeetingEditorModel::joinText() const {
    const QString link = meeting_ ? meeting_->meetingLink.value_or(QString()).trimmed() : QString();
    if (link.isEmpty()) return {};
    return QStringLiteral("Join ") + MeetingLink::providerLabel(link);
}

bool MeetingEditorModel::isPast() const {
    return meeting_ && isPastMeeting(*meeting_, clockNow());
}

QVariantList MeetingEditorModel::calendars() const {
    QVariantList rows;
    if (copies_.size() < 2) return rows;
    for (const MeetingCalendarCopyRow& copy : copies_) {
        const QString name = copy.subscription ? copy.subscription->displayName : QStringLiteral("Calendar");
        const RsvpChip chip = rsvpChipFor(copy.meeting.responseStatus);
        rows.push_back(
            QVariantMap{{QStringLiteral("name"), name},
                        {QStringLiteral("email"), copy.account ? copy.account->email : QString()},
                        {QStringLiteral("chipText"), chip.text},
                        {QStringLiteral("chipColor"), chip.color ? QVariant(*chip.color) : QVariant()},
                        {QStringLiteral("hasUrl"),
                         !copy.meeting.googleCalendarUrl.value_or(QString()).trimmed().isEmpty()},
                        {QStringLiteral("openTooltip"),
                         QStringLiteral("Open ") + name + QStringLiteral(" in Google Calendar")}});
    }
    return rows;
}

QString MeetingEditorModel::calendarsText() const {
    return copies_.size() < 2 ? QString() : meetingCalendarsText(int(copies_.size()));
}

bool MeetingEditorModel::attendanceSupported() const {
    return meeting_ && meetingAttendanceSupported(*meeting_);
}

QString MeetingEditorModel::attendanceHint() const {
    return isPast()
               ? QStringLiteral("Record whether you attended. This stays in Orvel and never changes your "
                                "calendar response.")
               : QStringLiteral("Mark whether you're planning to attend. This stays in Orvel and never "
                                "changes your calendar response.");
}

QString MeetingEditorModel::intent() const {
    return intent_ ? enumName(*intent_) : QString();
}

QString MeetingEditorModel::noteTitle() const {
    if (!note_) return {};
    return note_->title.isEmpty() ? QStringLiteral("Untitled note") : note_->title;
}

QString MeetingEditorModel::projectRowId() const {
    return meeting_ ? meetingProjectRowId(*meeting_) : QString();
}

bool MeetingEditorModel::recordingShown() const {
    return meeting_ && recordingAvailable_ && meetingRecordingSupported(*meeting_);
}

QVariant MeetingEditorModel::recordingOccurrenceStart() const {
    return nearestOccurrence_ ? QVariant(*nearestOccurrence_) : QVariant();
}

void MeetingEditorModel::say(const QString& text) {
    showMessage(text);
}

void MeetingEditorModel::fail(const QString& what, const std::exception_ptr& error) {
    qCWarning(lcWidgets).noquote() << what << exceptionDetails(error);
    say(exceptionMessage(error));
}

// ---- Attendance ----

void MeetingEditorModel::tapAttendance(const QString& name) {
    const std::optional<AttendanceIntent> tapped = attendanceIntentNamed(name);
    if (!meeting_ || !tapped || !attendanceSupported()) return;
    intent_ = tappedAttendanceIntent(intent_, *tapped);
    emit stateChanged();
    runDetached(writeAttendance(intent_), QStringLiteral("Recording a meeting's attendance"));
}

QCoro::Task<void> MeetingEditorModel::writeAttendance(std::optional<AttendanceIntent> intent) {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const auto decline = container().read(declineOfferProvider);
    const Meeting row = *meeting_;
    ++writes_;
    const Failure failure = co_await attempt(meetings->setAttendanceIntent(row.id, intent));
    if (!self) co_return;
    --writes_;
    if (failure) {
        // Only the latest choice decides what shows.
        if (intent_ == intent) intent_ = storedIntent_;
        emit stateChanged();
        fail(QStringLiteral("Recording attendance failed:"), failure.error);
        co_return;
    }
    storedIntent_ = intent;
    emit stateChanged();
    if (intent != AttendanceIntent::notAttended || isPastMeeting(row, clockNow()) || row.recurrence)
        co_return;
    const DeclineOfferRequest request{row.id, false, row.startTime, DeclineOfferWording::meetingEditor};
    co_await decline->offer(request, messenger());
}

// ---- Project ----

void MeetingEditorModel::chooseProject(const QString& projectId) {
    if (!meeting_ || loading_) return;
    projectId_ = projectId_ == projectId ? std::nullopt : std::optional<QString>(projectId);
    emit stateChanged();
    runDetached(writeProject(projectId_), QStringLiteral("Filing a meeting under a project"));
}

void MeetingEditorModel::clearProjectSelection() {
    projectId_ = storedProjectId_ = std::nullopt;
    emit stateChanged();
}

QCoro::Task<void> MeetingEditorModel::writeProject(std::optional<QString> projectId) {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const auto decisions = container().read(projectRoutingDecisionsDaoProvider);
    const QString rowId = projectRowId();
    ++writes_;
    std::exception_ptr failure;
    try {
        co_await meetings->setMeetingProject(rowId, projectId);
        // A project chosen by hand settles any suggestion for this meeting.
        co_await decisions->acknowledgeFor(RoutedEntityType::meeting, rowId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    --writes_;
    if (failure) {
        if (projectId_ == projectId) projectId_ = storedProjectId_;
        emit stateChanged();
        fail(QStringLiteral("Filing the meeting under a project failed:"), failure);
        co_return;
    }
    storedProjectId_ = projectId;
    emit stateChanged();
}

// ---- Note ----

void MeetingEditorModel::addNote() {
    if (!meeting_ || creatingNote_) return;
    creatingNote_ = true;
    emit stateChanged();
    runDetached(createNote(), QStringLiteral("Adding a meeting note"));
}

QCoro::Task<void> MeetingEditorModel::createNote() {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const auto notes = container().read(notesDaoProvider);
    const Meeting row = *meeting_;
    ++writes_;
    std::optional<Note> created;
    std::exception_ptr failure;
    try {
        created = co_await notes->createNote(row.title);
        co_await meetings->setMeetingNote(row.id, created->id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    --writes_;
    creatingNote_ = false;
    if (failure) {
        // A note that was created stays; it is only not linked.
        emit stateChanged();
        fail(QStringLiteral("Adding the meeting's note failed:"), failure);
        co_return;
    }
    note_ = storedNote_ = created;
    emit stateChanged();
}

void MeetingEditorModel::linkNote(const QString& noteId) {
    if (!meeting_ || noteId.isEmpty()) return;
    runDetached(attachNote(noteId), QStringLiteral("Linking a meeting note"));
}

QCoro::Task<void> MeetingEditorModel::attachNote(QString noteId) {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const auto notes = container().read(notesDaoProvider);
    const QString meetingId = meeting_->id;
    ++writes_;
    std::optional<Note> note;
    std::exception_ptr failure;
    try {
        note = co_await notes->getNoteById(noteId);
        if (note) co_await meetings->setMeetingNote(meetingId, note->id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    --writes_;
    if (failure) {
        note_ = storedNote_;
        emit stateChanged();
        fail(QStringLiteral("Linking the meeting's note failed:"), failure);
        co_return;
    }
    // A note deleted meanwhile is not linked.
    if (note) note_ = storedNote_ = note;
    emit stateChanged();
}

void MeetingEditorModel::detachNote() {
    if (!meeting_ || !note_) return;
    note_.reset();
    emit stateChanged();
    runDetached(writeDetach(), QStringLiteral("Detaching a meeting note"));
}

QCoro::Task<void> MeetingEditorModel::writeDetach() {
    QPointer<MeetingEditorModel> self(this);
    const auto meetings = container().read(meetingsDaoProvider);
    const QString meetingId = meeting_->id;
    ++writes_;
    const std::optional<QString> none;
    const Failure failure = co_await attempt(meetings->setMeetingNote(meetingId, none));
    if (!self) co_return;
    --writes_;
    if (failure) {
        note_ = storedNote_;
        emit stateChanged();
        fail(QStringLiteral("Detaching the meeting's note failed:"), failure.error);
        co_return;
    }
    storedNote_.reset();
    emit stateChanged();
}

void MeetingEditorModel::openNote() {
    if (!note_) return;
    const QVariantMap note{{QStringLiteral("id"), note_->id}};
    // The router outlives the dialog: take it before the dialog goes.
    const auto router = container().read(routerProvider);
    emit closeRequested();
    router->open(intents::noteOpen, note);
}

// ---- Links ----

void MeetingEditorModel::join() {
    const QString link = meeting_ ? meeting_->meetingLink.value_or(QString()).trimmed() : QString();
    const auto opener = container().read(urlOpenerProvider);
    if (isOpenableExternalLink(link) && opener->open(QUrl(link, QUrl::StrictMode))) return;
    say(meetingLinkFailedText);
}

bool MeetingEditorModel::openCalendarPage(const QString& url) {
    const auto opener = container().read(urlOpenerProvider);
    if (isHttpsLink(url) && opener->open(QUrl(url.trimmed(), QUrl::StrictMode))) return true;
    say(calendarFailedText);
    return false;
}

void MeetingEditorModel::openInGoogleCalendar() {
    if (!meeting_) return;
    QString url =
        googleCalendarUrlForAccount(meeting_->googleCalendarUrl.value_or(QString()).trimmed(), accountEmail_);
    if (occurrenceStart_)
        url = occurrenceCalendarUrl(url, meeting_->externalId.value_or(QString()), *occurrenceStart_,
                                    meeting_->isAllDay, accountEmail_);
    openCalendarPage(url);
}

void MeetingEditorModel::openCalendarCopy(int index) {
    if (index < 0 || index >= int(copies_.size())) return;
    const MeetingCalendarCopyRow& copy = copies_[size_t(index)];
    const std::optional<QString> email =
        copy.account ? std::optional<QString>(copy.account->email) : std::nullopt;
    openCalendarPage(
        googleCalendarUrlForAccount(copy.meeting.googleCalendarUrl.value_or(QString()).trimmed(), email));
}

} // namespace orvel
