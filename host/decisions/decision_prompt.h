#pragma once

#include "host/decisions/decision_types.h"

#include <QString>

namespace orvel::host::DecisionPrompt {

// The instructions of every subject's session.
extern const QString instructions;

// The context, the subject's facts and its questions labelled "q0", "q1"… by position, one per line with
// a choice's options under it. The subject's id is left out: it means nothing to the model.
QString text(const QString& context, const DecisionSubject& subject);

} // namespace orvel::host::DecisionPrompt
