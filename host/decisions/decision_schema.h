#pragma once

#include "engine/channel_value.h"
#include "host/decisions/decision_types.h"

#include <QByteArray>
#include <QJsonObject>

// The shape the model fills for one subject, and reading its answer back. The question at position i is
// the property "q<i>" in both, as in the prompt: the library's question ids never reach the model.
namespace orvel::host::DecisionSchema {

// A JSON Schema document: the object "Decision" with one required property per question, in order, each
// described by the question's instructions and holding an answer (one of the option keys, or a boolean)
// and a certainty ("high", "medium" or "low").
QByteArray build(const DecisionSubject& subject);

// Question id → answer map, for each question the content answers usably; the others are left out.
engine::ChannelMap read(const QJsonObject& content, const DecisionSubject& subject);

} // namespace orvel::host::DecisionSchema
