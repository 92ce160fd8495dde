#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file written piece by piece, that replaces the file at path in one step as saveWholeFile
// does (see wholefile.h): a reader sees the old file or the new one, never part of either. The
// pieces gather in a buffer of kBufferBytes that is written out, checked, whenever it fills, so
// a large file never has to be held whole in memory. The first failed write is kept; the pieces
// after it are dropped and commit() gives its reason, the old file left as it was.
class StreamedFile
{
public:
    explicit StreamedFile(const QString &path);
    ~StreamedFile();
    StreamedFile(const StreamedFile &) = delete;
    StreamedFile &operator=(const StreamedFile &) = delete;

    void append(QByteArrayView bytes);
    void append(const QString &text) { append(QByteArrayView(text.toUtf8())); }
    // Writes what is left, hands it to the disk and renames it over the old file; false, with
    // the system's reason in *why, on any failure before or here.
    bool commit(QString *why);

    static constexpr qsizetype kBufferBytes = 64 * 1024;

private:
    bool flush();

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_reason;
    bool m_failed = false;
};
