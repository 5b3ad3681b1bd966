#include "app/core/today/carry_over_message.h"

namespace orvel {

QString carriedForwardMessage(int count) {
    return QStringLiteral("Carried forward %1 task%2").arg(count).arg(count == 1 ? "" : "s");
}

} // namespace orvel
