#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// Collects what one started process writes to its standard output and error into a file of
// its own, through a pipe that Rokal reads as the bytes come, so a chatty program never
// blocks on a full pipe. The file is capped: past the cap one line says that the rest was
// dropped, and whatever follows is read and thrown away.
class OutputCapture : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultCap = 10 * 1024 * 1024;

    explicit OutputCapture(QObject *parent = nullptr);
    ~OutputCapture() override;

    // Creates the file and the pipe; false with *error when either cannot be made.
    bool open(const QString &path, QString *error, qint64 cap = kDefaultCap);
    // The descriptor the process writes to; close it once the process has been started.
    int writeEnd() const { return m_writeEnd; }
    void closeWriteEnd();
    // Reads what is left in the pipe and closes the file.
    void close();

private:
    void readAvailable();
    void append(const char *bytes, qint64 size);

    QFile m_file;
    qint64 m_cap = kDefaultCap;
    qint64 m_written = 0;
    bool m_dropping = false;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
