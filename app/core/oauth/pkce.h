#pragma once

#include <QString>

namespace orvel {

// PKCE values of a Google sign-in (RFC 7636), drawn from the system's secure random source.

// n random bytes as Base64URL without "=" padding.
QString urlSafeRandom(int bytes);
// 32 random bytes: 43 characters.
QString pkceCodeVerifier();
// 16 random bytes: 22 characters.
QString oauthStateValue();
// The S256 challenge: Base64URL of the SHA-256 of the verifier's ASCII bytes, without padding.
QString pkceCodeChallenge(const QString& verifier);

} // namespace orvel
