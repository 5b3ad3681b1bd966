#include "app/core/database/nudge_kind.h"

namespace orvel {

QString nudgeKindName(NudgeKind kind) {
    switch (kind) {
    case NudgeKind::overEstimate:
        return QStringLiteral("overEstimate");
    case NudgeKind::preStandup:
        return QStringLiteral("preStandup");
    case NudgeKind::endOfDay:
        return QStringLiteral("endOfDay");
    case NudgeKind::clockIn:
        return QStringLiteral("clockIn");
    }
    return {};
}

} // namespace orvel
