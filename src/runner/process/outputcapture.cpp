/*
 * Moves a program's output from a pipe into a capped file, driven by the event loop. Opening sets
 * up the file, the pipe and a notifier; each notification drains the pipe and passes the bytes on
 * to be counted and written. Closing drains once more, so output that arrived since the last
 * notification is kept.
 */
#include "runner/process/outputcapture.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

OutputCapture::OutputCapture(QObject *parent) : QObject(parent)
{}

OutputCapture::~OutputCapture()
{
    close();
}

bool OutputCapture::open(const QString &path, QString *error, qint64 cap)
{
    close();
    m_cap = cap;
    m_written = 0;
    m_dropping = false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("cannot create %1: %2").arg(path, m_file.errorString());
        return false;
    }
    std::array<int, 2> ends{};
    // Rokal's end is not inherited by any program; the program's end is given to it alone.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        *error = QStringLiteral("cannot make a pipe for %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        m_file.close();
        return false;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    ::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &OutputCapture::readAvailable);
    return true;
}

void OutputCapture::closeWriteEnd()
{
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
    m_writeEnd = -1;
}

void OutputCapture::close()
{
    closeWriteEnd();
    // Order matters here: the last read needs both the descriptor and the open file, and the
    // notifier must go before its descriptor is closed, as the number may be reused.
    if (m_readEnd >= 0) {
        readAvailable();
        m_notifier.reset();
        ::close(m_readEnd);
        m_readEnd = -1;
    }
    m_file.close();
}

void OutputCapture::readAvailable()
{
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t got = ::read(m_readEnd, chunk.data(), chunk.size());
        if (got > 0) {
            append(chunk.data(), got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Every writer has gone: nothing more will come, and the notifier would fire for ever.
        if (got == 0 && m_notifier)
            m_notifier->setEnabled(false);
        // An empty pipe that still has a writer also ends here, with EAGAIN, because the read end
        // is non-blocking; the next notification resumes.
        return;
    }
}

void OutputCapture::append(const char *bytes, qint64 size)
{
    if (m_dropping)
        return;
    const qint64 room = m_cap - m_written;
    // With a cap of 100 and 90 written, a chunk of 30 has 10 bytes kept, then the notice, which
    // goes past the cap uncounted. A chunk of exactly 10 fills the file without a notice until
    // more comes.
    const qint64 taken = std::min(size, room);
    if (taken > 0 && m_file.write(bytes, taken) == taken)
        m_written += taken;
    if (taken < size) {
        m_dropping = true;
        m_file.write(
            QByteArrayLiteral("\n[Rokal: the output past this point was dropped, the file being full]\n"));
    }
}
