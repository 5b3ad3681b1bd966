#pragma once

#include "app/features/time_tracking/away_attribution.h"
#include "app/features/time_tracking/away_resolver.h"
#include "app/features/time_tracking/away_watcher.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace orvel {

class RootNavigator;
class TimerController;

// What the away prompt offers: today's other open tasks and the projects, as (id, title) pairs.
struct AwayPromptRequest {
    std::vector<std::pair<QString, QString>> others;
    std::vector<std::pair<QString, QString>> projects;
    AwaySpan span;
    std::optional<QString> projectId; // the paused task's
    QString taskTitle;
};

// The dialog's module and root-navigator name.
inline constexpr const char* awayPromptModule = "Orvel.TimeTracking";
inline constexpr const char* awayPromptName = "AwayPrompt";

// The properties the dialog opens with.
QVariantMap awayPromptProperties(const AwayPromptRequest& request);
// Shows the prompt on the root navigator; a dismissed dialog keeps the time on the task.
QCoro::Task<AwayAttribution> showAwayPrompt(std::shared_ptr<RootNavigator> navigator,
                                            AwayPromptRequest request);

// Gets the user's attention around the prompt when the app is behind other windows: a notification is
// posted first and withdrawn afterwards, also when the prompt fails.
class AwaySummons {
public:
    std::function<QCoro::Task<bool>()> callAttention;
    std::function<QCoro::Task<bool>(QString title, QString body)> notify;
    std::function<QCoro::Task<void>()> withdraw;

    QCoro::Task<AwayAttribution> around(AwaySpan span, QString taskTitle,
                                        std::function<QCoro::Task<AwayAttribution>()> body) const;
};

// The app's answer to stretches away: pause the task timer, and on return settle the time, asking the
// user when the stretch was long enough to matter.
class TimerAwayHandler final : public AwayHandler {
public:
    using Prompt = std::function<QCoro::Task<AwayAttribution>(AwayPromptRequest)>;

    // `canAsk` tells whether a window shows the prompt at all.
    TimerAwayHandler(TimerController& timer, AwayDaos daos, AwaySummons summons, std::function<bool()> canAsk,
                     Prompt prompt);

    bool tracking() const override;
    QCoro::Task<bool> wentAway(QDateTime since) override;
    QCoro::Task<void> cameBack(AwaySpan span, bool worthAsking) override;

    const std::optional<PausedTimer>& paused() const { return paused_; }

private:
    QCoro::Task<AwayAttribution> ask(PausedTimer paused, AwaySpan span);

    TimerController& timer_;
    AwayDaos daos_;
    AwayResolver resolver_;
    AwaySummons summons_;
    std::function<bool()> canAsk_;
    Prompt prompt_;
    std::optional<PausedTimer> paused_;
};

} // namespace orvel
