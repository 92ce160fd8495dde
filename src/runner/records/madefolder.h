#pragma once

#include <QSet>
#include <QString>

// The tournament folder a Run made, until a game of it starts: a Run that is refused, or fails
// before its first game starts, leaves no folder behind, so the next Run of the name takes the
// name itself rather than the next counter.
class MadeFolder
{
public:
    // The folder Run is about to make; it does not exist yet.
    void made(const QString &folder);
    // What the folder holds now is what Run wrote in it.
    void noteWritten();
    // A game has started: the folder is a tournament's record and stays.
    void keep() { m_folder.clear(); }
    // Removes the folder, unless a game has started or it holds anything but what Rokal writes
    // there before a game starts: the record files, what Run wrote, and the programs' output.
    // Returns whether it did.
    bool removeUnlessKept();

private:
    QString m_folder;
    QSet<QString> m_written;
};
