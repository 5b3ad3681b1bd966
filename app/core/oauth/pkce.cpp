#include "app/core/oauth/pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orvel {

namespace {
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

QString urlSafeRandom(int bytes) {
    QByteArray buffer(bytes, Qt::Uninitialized);
    for (auto& b : buffer)
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return base64Url(buffer);
}

QString pkceCodeVerifier() {
    return urlSafeRandom(32);
}

QString oauthStateValue() {
    return urlSafeRandom(16);
}

QString pkceCodeChallenge(const QString& verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

} // namespace orvel
