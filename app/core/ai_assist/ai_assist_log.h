#pragma once

#include <QLoggingCategory>

namespace orvel {

// What the folder's files log: "orvel.ai_assist". Defined once, as its files may be compiled together in one
// batch.
Q_DECLARE_LOGGING_CATEGORY(lcAiAssist)

} // namespace orvel
