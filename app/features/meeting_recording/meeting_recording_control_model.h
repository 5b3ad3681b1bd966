#pragma once

#include "app/core/ai_assist/action_item_triage.h"
#include "app/core/async/subscription.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/platform/meeting_transcription_channel.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace orvel {

class ProjectsDao;

// What the recording panel shows for one meeting occurrence.
enum class RecordingPanelRow { none, idle, recording, processing, completed, failed };

// The row for the occurrence's sessions (newest first): none where this device cannot transcribe (also
// while that is not known); the latest session's state otherwise, idle when it was cancelled or there is
// none.
RecordingPanelRow recordingPanelRow(const std::optional<TranscriptionCapability>& capability,
                                    const std::vector<MeetingRecording>& sessions);

// "Inbox", "A", "A and the Inbox", "2 projects", "2 projects and the Inbox"; `projectName` answers one
// project's name, none when it no longer exists.
QString actionItemsDestination(const std::set<std::optional<QString>>& projectIds,
                               const std::function<std::optional<QString>(const QString&)>& projectName);
// The projects' names as actionItemsDestination needs them, read from the database.
QCoro::Task<QString> readActionItemsDestination(std::shared_ptr<ProjectsDao> projects,
                                                std::set<std::optional<QString>> projectIds);

// "Added 2 tasks to A and the Inbox", "Added 1 task to Inbox, 1 filtered out".
QString actionItemsAddedMessage(int added, int dismissed, const QString& destination);
// "Nothing added — that item was filtered out." or "… 2 items were filtered out."
QString nothingAddedMessage(int dismissed);

// One action item of a completed recording, as the panel lists it.
struct RecordingActionItemRow {
    QString text;
    bool handled = false;
    std::optional<ActionItemDismissalReason> dismissal;
    bool operator==(const RecordingActionItemRow&) const = default;
};

class RecordingActionItemsModel : public RowListModel<RecordingActionItemRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    // text, handled, filtered, reasonLabel, addTooltip, canTrackWaiting.
    explicit RecordingActionItemsModel(QObject* parent = nullptr);
    using RowListModel::setRows;
};

// The recording panel of a meeting's editor: what one occurrence's latest session is doing, and the
// buttons that stop, cancel, retry, discard or remove it and turn its action items into tasks. It never
// starts a recording; the attendance menu and the join screen do. The row follows the stored sessions,
// from wherever they change; busy only disables the buttons.
class MeetingRecordingControlModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY keyChanged)
    // A date for one occurrence of a series, else null.
    Q_PROPERTY(QVariant occurrenceStart READ occurrenceStartValue WRITE setOccurrenceStart NOTIFY keyChanged)
    // Where messages show; none shows nothing.

    // "", "idle", "recording", "processing", "completed" or "failed"; "" shows no panel.
    Q_PROPERTY(QString row READ rowName NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool modelInstalled READ modelInstalled NOTIFY stateChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY stateChanged)
    // The download's latest fraction, or -1 before the first.
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY stateChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedChanged)
    Q_PROPERTY(QString captureHint READ captureHint NOTIFY stateChanged)
    // This session's latest live transcript text; empty shows nothing.
    Q_PROPERTY(QString liveText READ liveText NOTIFY liveTextChanged)
    // The session's stored error (a failure's reason, or a note such as "No speech was detected…").
    Q_PROPERTY(QString errorHint READ errorHint NOTIFY stateChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY stateChanged)
    // Empty unless the last stop found this session's system audio silent.
    Q_PROPERTY(QString silentAudioHint READ silentAudioHint NOTIFY stateChanged)
    Q_PROPERTY(orvel::RowListModelBase* actionItems READ actionItems CONSTANT)
    Q_PROPERTY(bool canAddAll READ canAddAll NOTIFY stateChanged)
public:
    explicit MeetingRecordingControlModel(QObject* parent = nullptr);
    ~MeetingRecordingControlModel() override;

    QString meetingId() const { return meetingId_; }
    void setMeetingId(const QString& id);
    QVariant occurrenceStartValue() const;
    void setOccurrenceStart(const QVariant& value);

    RecordingPanelRow row() const { return recordingPanelRow(capability_, sessions_); }
    QString rowName() const;
    bool busy() const { return busy_; }
    bool modelInstalled() const { return capability_ && capability_->localeInstalled; }
    bool downloading() const { return downloading_; }
    double downloadProgress() const { return progress_.value_or(-1); }
    QString elapsedText() const { return elapsed_; }
    QString captureHint() const;
    QString liveText() const { return live_; }
    QString errorHint() const;
    bool canRetry() const;
    QString silentAudioHint() const;
    RowListModelBase* actionItems() const { return items_; }
    bool canAddAll() const;

    Q_INVOKABLE void download();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void discard();
    // Asks first; only "Remove" removes.
    Q_INVOKABLE void remove();
    // The open items, triaged.
    Q_INVOKABLE void addAll();
    // One item: triaged unless the triage left it out before.
    Q_INVOKABLE void addItem(int index);
    Q_INVOKABLE void trackAsWaiting(int index);

signals:
    void keyChanged();
    void stateChanged();
    void elapsedChanged();
    void liveTextChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    std::optional<MeetingRecording> latest() const;
    QStringList storedItems() const;
    bool isOpen(const QString& item) const;
    void watchSessions();
    void sessionsChanged(std::vector<MeetingRecording> sessions);
    void updateElapsed();
    void updateItems();
    void setBusy(bool busy);
    void say(const QString& text, const QString& action = {}, std::function<void()> onAction = {});
    void failed(const std::exception_ptr& error);

    // Runs one button's action with busy set; its failure becomes a message.
    QCoro::Task<bool> guarded(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> runGuarded(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> downloadLanguage();
    QCoro::Task<void> confirmRemove(QString sessionId);
    QCoro::Task<void> addItems(QStringList items, bool triage);
    QCoro::Task<void> trackItem(QString item);

    QString meetingId_;
    std::optional<QDateTime> occurrenceStart_;
    std::optional<TranscriptionCapability> capability_;
    std::vector<MeetingRecording> sessions_;
    bool busy_ = false;
    bool downloading_ = false;
    std::optional<double> progress_;
    QString elapsed_;
    QString live_;
    QString liveSessionId_;
    QSet<QString> handled_;
    QHash<QString, ActionItemDismissalReason> filtered_;
    RecordingActionItemsModel* items_;
    Subscription sessionsWatch_;
    Subscription progressWatch_;
    Subscription liveWatch_;
    Timer tick_;
};

} // namespace orvel
