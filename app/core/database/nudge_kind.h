#pragma once

#include <QString>

namespace orvel {

// The kinds of notification nudge. Their names are stored in the sent-nudges log and written into
// notification identifiers, so they are part of the stored format.
enum class NudgeKind { overEstimate, preStandup, endOfDay, clockIn };

QString nudgeKindName(NudgeKind kind);

} // namespace orvel
