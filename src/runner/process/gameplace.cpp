/*
 * Turns a slot number into a host and port, substitutes the two into text in a single
 * left-to-right scan, and tests a port by briefly binding it.
 */
#include "runner/process/gameplace.h"

#include <QHostAddress>
#include <QTcpServer>

namespace {

const QString kPort = QStringLiteral("{port}");
const QString kHost = QStringLiteral("{host}");
constexpr uint kHighestPort = 65535;

} // namespace

QString fillPlaceholders(const QString &text, const GamePlace &place)
{
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // One pass, so a host that itself reads "{port}" is not filled again.
        if (QStringView(text).sliced(i).startsWith(kPort)) {
            filled += place.port;
            i += kPort.size();
        } else if (QStringView(text).sliced(i).startsWith(kHost)) {
            filled += place.host;
            i += kHost.size();
        } else {
            filled += text.at(i++);
        }
    }
    return filled;
}

bool namesThePort(const QString &commandLine)
{
    return commandLine.contains(kPort);
}

std::optional<GamePlace> placeOfSlot(const QString &host, const QString &serverPort, int slot)
{
    if (slot == 0)
        return GamePlace{host, serverPort};
    bool ok = false;
    const uint first = serverPort.trimmed().toUInt(&ok);
    // The slot's sign is tested before the sum, since a negative slot cast to unsigned would
    // become huge. With first 65530, slot 5 gives 65535 and slot 6 gives nothing.
    if (!ok || first < 1 || first > kHighestPort || slot < 0 ||
        first + static_cast<uint>(slot) > kHighestPort)
        return std::nullopt;
    return GamePlace{host, QString::number(first + static_cast<uint>(slot))};
}

bool portIsFree(const GamePlace &place)
{
    QTcpServer probe;
    // The probe's destructor closes the socket on return, so the port is not reserved: another
    // program can still take it before the server starts.
    return probe.listen(QHostAddress::Any, static_cast<quint16>(place.port.trimmed().toUInt()));
}
