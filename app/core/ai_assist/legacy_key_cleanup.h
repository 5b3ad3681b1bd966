#pragma once

#include "app/core/storage/secure_token_store.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// The keychain entry an earlier version kept for a cloud assistant's API key.
inline constexpr const char* legacyBrevantKey = "brevant.api_key";

// Deletes the legacy API key from the store. A failure is only written to the debug console: the entry
// is harmless where it stays, and start-up must not stop for it.
QCoro::Task<void> removeLegacyBrevantKey(std::shared_ptr<SecureTokenStore> tokenStore);

} // namespace orvel
