#include "app/core/ai_assist/legacy_key_cleanup.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/state/async_value.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

QCoro::Task<void> removeLegacyBrevantKey(std::shared_ptr<SecureTokenStore> tokenStore) {
    const QString key = QLatin1String(legacyBrevantKey);
    try {
        co_await tokenStore->remove(key);
    } catch (...) {
        qCDebug(lcAiAssist).noquote()
            << "Could not remove the legacy Brevant API key:" << exceptionDetails(std::current_exception());
    }
}

} // namespace orvel
