#pragma once

#include "app/core/platform/companion_command.h"
#include "app/core/platform/companion_snapshot.h"
#include "app/core/platform/quick_capture_channel.h"
#include "engine/method_channel.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The two-way link with the menu-bar companion and the app shortcuts. The library pushes snapshots and
// its readiness; the native side sends commands, task searches and capture-panel requests, which go to
// the callbacks the companion bridge sets. Until the run callback is set, "ping" answers false and "run"
// and "findTasks" fail with "not_ready".
class CompanionChannel {
public:
    using RunHandler = std::function<QCoro::Task<CompanionOutcome>(CompanionCommand)>;
    using FindTasksHandler = std::function<QCoro::Task<std::vector<CompanionTask>>(
        std::optional<QString> query, std::optional<QStringList> ids)>;
    using OpenCaptureHandler = std::function<void(const QuickCaptureHotkey&)>;

    static inline const QString notReadyCode = protocol::companion::notReadyCode.toString();
    static inline const QString notReadyMessage = protocol::companion::notReadyMessage.toString();

    explicit CompanionChannel(engine::BinaryMessenger& messenger);
    ~CompanionChannel();
    CompanionChannel(const CompanionChannel&) = delete;
    CompanionChannel& operator=(const CompanionChannel&) = delete;

    void setOnRun(RunHandler handler) { onRun_ = std::move(handler); }
    void setOnFindTasks(FindTasksHandler handler) { onFindTasks_ = std::move(handler); }
    void setOnOpenCapture(OpenCaptureHandler handler) { onOpenCapture_ = std::move(handler); }

    // One-way messages: the native side's answers and failures do not matter, so none is waited for.
    void ready() const;
    void update(const CompanionSnapshot& snapshot) const;
    void captureClosed() const;

    // Stops taking native calls and forgets the callbacks.
    void dispose();

    // The command a "run" argument map names. Raises engine::PlatformError "bad_args" when a required
    // argument is missing or not text, and "unknown_command" for any other command value.
    static CompanionCommand decodeCommand(const engine::ChannelValue& arguments);

private:
    QCoro::Task<engine::ChannelValue> handle(engine::MethodCall call);

    engine::MethodChannel channel_;
    RunHandler onRun_;
    FindTasksHandler onFindTasks_;
    OpenCaptureHandler onOpenCapture_;
    bool disposed_ = false;
};

} // namespace orvel
