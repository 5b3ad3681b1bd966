#include "app/core/network/public_host.h"

#include "engine/completion.h"

#include <QCoreApplication>
#include <QHostInfo>

namespace orvel {

namespace {

bool isPublicIPv4(quint32 a) {
    const quint32 first = a >> 24;
    if (first == 0 || first == 127) return false;       // this network, loopback
    if ((a & 0xFFFF0000u) == 0xA9FE0000u) return false; // 169.254.0.0/16, metadata included
    if (first >= 224 && first <= 239) return false;     // multicast
    if (a == 0xFFFFFFFFu) return false;                 // broadcast
    return true;
}

} // namespace

bool isPublicFetchAddress(const QHostAddress& address) {
    if (address.isNull()) return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) return isPublicIPv4(address.toIPv4Address());
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) return isPublicIPv4(v4);
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    bool zero = true;
    for (int i = 0; i < 16; ++i)
        zero = zero && v6[i] == 0;
    if (zero) return false; // ::
    if (address.isLoopback()) return false;
    if (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80) return false;                  // fe80::/10
    if (v6[0] == 0xFF) return false;                                            // multicast
    if (address == QHostAddress(QStringLiteral("fd00:ec2::254"))) return false; // the cloud metadata endpoint
    return true;
}

QCoro::Task<bool> isPublicFetchTarget(QUrl url, QList<QHostAddress> alsoAllowed) {
    QString host = url.host();
    if (host.isEmpty()) co_return false;
    if (const QHostAddress literal(host); !literal.isNull())
        co_return alsoAllowed.contains(literal) || isPublicFetchAddress(literal);

    engine::Completion<QHostInfo> looked;
    QHostInfo::lookupHost(host, QCoreApplication::instance(),
                          [looked](const QHostInfo& info) mutable { looked.resolve(info); });
    const QHostInfo info = co_await looked;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) co_return false;
    for (const QHostAddress& address : info.addresses())
        if (!isPublicFetchAddress(address)) co_return false;
    co_return true;
}

} // namespace orvel
