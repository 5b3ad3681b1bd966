#pragma once

#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "app/core/today/today_values.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <memory>

namespace orvel {

// Keeps a task that was just completed in the Today list for 4 seconds, so the tick is seen before the
// row goes; for the last 0.6 seconds the task is also fading. It outlives the Today screen, so leaving
// the screen within those seconds still lets the row go.
class CompletionLinger : public Notifier<LingerState> {
public:
    static constexpr std::chrono::milliseconds fadeAfter{3400};
    static constexpr std::chrono::milliseconds lingerFor{4000};

    LingerState build() override;

    // Keeps the task visible for 4 seconds from now; again from now if it lingers already.
    void linger(const QString& taskId);
    // Lets the task go at once (it was marked not done again).
    void cancel(const QString& taskId);

private:
    struct Timers {
        Timer fade;
        Timer end;
    };
    QHash<QString, std::shared_ptr<Timers>> timers_;
};

inline const NotifierProvider<CompletionLinger> completionLingerProvider{"completionLingerProvider"};

} // namespace orvel
