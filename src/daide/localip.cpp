/*
 * Takes the first match in the order Qt lists the addresses, so a machine with only IPv6 gets the
 * loopback fallback.
 */
#include "daide/localip.h"

#include <QNetworkInterface>

QString LocalIP()
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}
