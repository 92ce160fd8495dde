#include "model/streamedfile.h"

#include "model/wholefile.h"

StreamedFile::StreamedFile(const QString &path) : m_file(path)
{
    // Unbuffered, so that no write is left for the commit, which would rename the file over the
    // old one even when that last write fails; the buffer here is written out and checked.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_reason = m_file.errorString();
        m_failed = true;
    }
    m_buffer.reserve(kBufferBytes);
}

StreamedFile::~StreamedFile()
{
    // A file never committed leaves the old one as it was.
    m_file.cancelWriting();
}

void StreamedFile::append(QByteArrayView bytes)
{
    if (m_failed)
        return;
    if (m_buffer.size() + bytes.size() > kBufferBytes && !flush())
        return;
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferBytes)
        flush();
}

bool StreamedFile::flush()
{
    if (!m_failed && !m_buffer.isEmpty() && !writeAll(m_file, m_buffer, &m_reason))
        m_failed = true;
    m_buffer.resize(0); // its room is kept for the next pieces
    return !m_failed;
}

bool StreamedFile::commit(QString *why)
{
    if (flush() && syncedToDisk(m_file, &m_reason) && m_file.commit())
        return true;
    if (m_reason.isEmpty())
        m_reason = m_file.errorString();
    m_file.cancelWriting();
    m_failed = true;
    *why = m_reason;
    return false;
}
