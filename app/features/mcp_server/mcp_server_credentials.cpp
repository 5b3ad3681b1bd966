#include "app/features/mcp_server/mcp_server_credentials.h"

#include <QRandomGenerator>
#include <array>

namespace orvel {

QString McpServerCredentials::newToken() {
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<QString> McpServerCredentials::readOrCreate() const {
    const std::optional<QString> stored = co_await store_->read(QLatin1String(tokenKey));
    const QString token = stored ? stored->trimmed() : QString();
    if (!token.isEmpty()) co_return token;
    const QString created = co_await rotate();
    co_return created;
}

QCoro::Task<QString> McpServerCredentials::rotate() const {
    const QString token = newToken();
    co_await store_->write(QLatin1String(tokenKey), token);
    co_return token;
}

} // namespace orvel
