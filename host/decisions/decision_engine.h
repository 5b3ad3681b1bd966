#pragma once

#include "engine/channel_value.h"
#include "host/decisions/decision_types.h"
#include "host/local_model/local_model.h"

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// Answers decision requests with the local model: each subject in a session of its own, all its
// questions in one structured generation, one subject after another.
class DecisionEngine {
public:
    // bus is where logind keeps the machine awake during a run (the system bus).
    DecisionEngine(std::shared_ptr<LocalModel> model, QDBusConnection bus);

    // {"answers": question id → answer map} across all subjects. Throws DecisionError: "unavailable" with
    // the model's availability name before anything is asked, or when its assets go missing midway
    // ("modelNotReady"); "failed" when it is rate limited. Either way earlier answers are dropped. Any other
    // failure of a subject's generation skips that subject only, while a model that cannot open a session
    // at all ends the request with its own error. The model runs without a time limit: the library keeps
    // its own.
    QCoro::Task<engine::ChannelValue> evaluate(DecisionRequest request) const;

    // The general model's availability name when it cannot answer, else the content-tagging model's.
    QString overallAvailability() const;

private:
    std::shared_ptr<LocalModel> model_;
    QDBusConnection bus_;
};

// The availability's name on the channel.
QString availabilityName(ModelAvailability availability);

} // namespace orvel::host
