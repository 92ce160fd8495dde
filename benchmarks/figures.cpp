#include "figures.h"

#include <QHostAddress>
#include <QTcpServer>

#include <sys/resource.h>

namespace {

qint64 nanoseconds(const timeval &time)
{
    return static_cast<qint64>(time.tv_sec) * 1000000000 + static_cast<qint64>(time.tv_usec) * 1000;
}

} // namespace

qint64 ownProcessorNs()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return nanoseconds(usage.ru_utime) + nanoseconds(usage.ru_stime);
}

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
