#pragma once

// Which addresses the app may fetch on behalf of outside input (a saved link, an image named by a page).
// A link can come from an agent or a pasted text, so it must never make the app call itself or a
// service only this machine or the cloud host is meant to reach: the agent server on loopback, a
// metadata endpoint on link-local. Private LAN addresses stay allowed; intranet pages are fair reading.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace orvel {

// False for loopback, link-local (169.254.0.0/16, fe80::/10, the cloud metadata addresses),
// unspecified ("this network" 0.0.0.0/8, ::) and multicast addresses, IPv4 written inside IPv6 included.
bool isPublicFetchAddress(const QHostAddress& address);

// Resolves the URL's host and answers true when it resolves and every address it resolves to may be
// fetched. `alsoAllowed` lets through a URL that names one of those addresses literally (tests allow
// their 127.0.0.1 server; the app allows nothing); a name that resolves there stays refused.
QCoro::Task<bool> isPublicFetchTarget(QUrl url, QList<QHostAddress> alsoAllowed = {});

} // namespace orvel
