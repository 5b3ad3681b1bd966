#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// Whether this computer can record and transcribe meetings (the language model may still be missing:
// the recording panel offers its download).
extern const FutureProvider<bool> meetingRecordingAvailableProvider;

// The meeting editor: what the app keeps about one meeting (attendance, note, project) beside the
// meeting's own read-only data. It reads once when it opens and then shows its own copy, changed only by
// its own actions; a write that fails puts the stored value back and says why.
class MeetingEditorModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The row (set once, before the model is attached) and, for one occurrence of a series, its start.
    Q_PROPERTY(QVariant meeting READ meetingValue WRITE setMeeting NOTIFY stateChanged)
    Q_PROPERTY(
        QVariant occurrenceStart READ occurrenceStartValue WRITE setOccurrenceStart NOTIFY stateChanged)
    Q_PROPERTY(QString meetingId READ meetingId NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY stateChanged)
    Q_PROPERTY(QString location READ location NOTIFY stateChanged)
    Q_PROPERTY(QString attendeesText READ attendeesText NOTIFY stateChanged)
    Q_PROPERTY(bool google READ isGoogle NOTIFY stateChanged)
    Q_PROPERTY(bool hasCalendarUrl READ hasCalendarUrl NOTIFY stateChanged)
    // "Join Zoom"; empty without a meeting link.
    Q_PROPERTY(QString joinText READ joinText NOTIFY stateChanged)
    Q_PROPERTY(bool past READ isPast NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The calendar copies, shown when there are two or more: name, email, chipText, chipColor (a colour,
    // or undefined for the palette's), hasUrl, openTooltip.
    Q_PROPERTY(QVariantList calendars READ calendars NOTIFY stateChanged)
    Q_PROPERTY(QString calendarsText READ calendarsText NOTIFY stateChanged)
    Q_PROPERTY(bool attendanceSupported READ attendanceSupported NOTIFY stateChanged)
    Q_PROPERTY(QString attendanceHint READ attendanceHint NOTIFY stateChanged)
    // The intent's stored name, or empty.
    Q_PROPERTY(QString intent READ intent NOTIFY stateChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY stateChanged)
    Q_PROPERTY(QString noteId READ noteId NOTIFY stateChanged)
    Q_PROPERTY(QString noteTitle READ noteTitle NOTIFY stateChanged)
    Q_PROPERTY(bool creatingNote READ creatingNote NOTIFY stateChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY stateChanged)
    Q_PROPERTY(QString projectRowId READ projectRowId NOTIFY stateChanged)
    Q_PROPERTY(bool recordingShown READ recordingShown NOTIFY stateChanged)
    Q_PROPERTY(QVariant recordingOccurrenceStart READ recordingOccurrenceStart NOTIFY stateChanged)
public:
    explicit MeetingEditorModel(QObject* parent = nullptr);

    QVariant meetingValue() const;
    void setMeeting(const QVariant& value);
    QVariant occurrenceStartValue() const;
    void setOccurrenceStart(const QVariant& value);

    QString meetingId() const { return meeting_ ? meeting_->id : QString(); }
    QString title() const { return meeting_ ? meeting_->title : QString(); }
    QString timeText() const;
    QString location() const;
    QString attendeesText() const;
    bool isGoogle() const;
    bool hasCalendarUrl() const;
    QString joinText() const;
    bool isPast() const;
    bool loading() const { return loading_; }
    QVariantList calendars() const;
    QString calendarsText() const;
    bool attendanceSupported() const;
    QString attendanceHint() const;
    QString intent() const;
    bool hasNote() const { return note_.has_value(); }
    QString noteId() const { return note_ ? note_->id : QString(); }
    QString noteTitle() const;
    bool creatingNote() const { return creatingNote_; }
    QString projectId() const { return projectId_.value_or(QString()); }
    QString projectRowId() const;
    bool recordingShown() const;
    QVariant recordingOccurrenceStart() const;

    // A chip of the attendance control: the selected one clears the intent, another sets it.
    Q_INVOKABLE void tapAttendance(const QString& intent);
    // The selected project clears it, another selects it.
    Q_INVOKABLE void chooseProject(const QString& projectId);
    // The routing banner's undo already put the project back: only the selection follows.
    Q_INVOKABLE void clearProjectSelection();
    // Ignored while a note is being created.
    Q_INVOKABLE void addNote();
    Q_INVOKABLE void linkNote(const QString& noteId);
    Q_INVOKABLE void detachNote();
    // Closes the dialog and shows the note in place of the current screen.
    Q_INVOKABLE void openNote();
    Q_INVOKABLE void join();
    Q_INVOKABLE void openInGoogleCalendar();
    Q_INVOKABLE void openCalendarCopy(int index);

    // A load or a write is running (tests wait on it).
    bool isBusy() const { return loading_ || writes_ > 0; }

signals:
    void stateChanged();
    void closeRequested();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> writeAttendance(std::optional<AttendanceIntent> intent);
    QCoro::Task<void> writeProject(std::optional<QString> projectId);
    QCoro::Task<void> createNote();
    QCoro::Task<void> attachNote(QString noteId);
    QCoro::Task<void> writeDetach();
    void fail(const QString& what, const std::exception_ptr& error);
    void say(const QString& text);
    bool openCalendarPage(const QString& url);

    std::optional<Meeting> meeting_;
    std::optional<QDateTime> occurrenceStart_;
    bool loading_ = true;
    int writes_ = 0;
    std::optional<QString> projectId_;
    std::optional<QString> storedProjectId_;
    std::optional<Note> note_;
    std::optional<Note> storedNote_;
    std::optional<AttendanceIntent> intent_;
    std::optional<AttendanceIntent> storedIntent_;
    std::vector<MeetingCalendarCopyRow> copies_;
    std::optional<QString> accountEmail_;
    std::optional<QDateTime> nearestOccurrence_;
    bool creatingNote_ = false;
    bool recordingAvailable_ = false;
};

} // namespace orvel
