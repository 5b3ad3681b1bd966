#pragma once

#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/state/timer.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class MeetingTranscriptionService;
class MeetingsDao;
class ProviderContainer;
class RootNavigator;

// What the user answered when the recorded meeting's time was up.
enum class RecordingEndChoice { stop, continue5, continue10, continue15, untilStopped };

// The dialog's answer by name ("stop", "continue5", …, "untilStopped"); none for anything else.
std::optional<RecordingEndChoice> recordingEndChoiceNamed(const QString& name);

// Asks whether to stop a recording once its meeting occurrence reaches its scheduled end: stop now, keep
// going for 5, 10 or 15 minutes and ask again, or keep going until the user stops it. The shell keeps one
// while a recording is active and hands it every newer row of that session; it draws nothing itself and
// asks through a dialog on the root navigator. The deadline is read off the wall clock, so a meeting that
// ended while the computer slept is asked about within a minute of waking.
class RecordingEndPrompt : public QObject {
    Q_OBJECT
public:
    RecordingEndPrompt(std::shared_ptr<MeetingsDao> meetings,
                       std::shared_ptr<MeetingTranscriptionService> service,
                       std::shared_ptr<RootNavigator> navigator, QObject* parent = nullptr);
    // Built from the app's providers.
    static std::unique_ptr<RecordingEndPrompt> create(ProviderContainer& container);
    // Closes its dialog: a question about a recording nobody shows any more is not left behind.
    ~RecordingEndPrompt() override;

    // The active session, as the shell last saw it.
    void setSession(const MeetingRecording& session);

    bool dialogShowing() const { return dialogShowing_; }
    // The deadline armed, for tests; none when nothing will ask.
    std::optional<QDateTime> deadline() const { return deadline_; }

private:
    QCoro::Task<void> armForScheduledEnd(QString sessionId, MeetingRecording session);
    QCoro::Task<void> ask();
    void setDeadline(const QDateTime& when);
    void cancelDeadline();
    void fire();
    void closeDialog();

    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<MeetingTranscriptionService> service_;
    std::shared_ptr<RootNavigator> navigator_;
    std::optional<MeetingRecording> session_;
    QString armedId_;
    bool suppressed_ = false;
    bool dialogShowing_ = false;
    std::optional<QDateTime> deadline_;
    Timer timer_;
};

} // namespace orvel
