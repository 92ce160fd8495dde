#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// fragment.ini, the file that makes a folder the fragment of one game played on its own
// (rokal-cli --play-game): which game it is, how many tries it took, how it ended, and where
// and when it was played. A fragment is written whole under a temporary name and then renamed,
// so a fragment with this file is complete.
//
//     [fragment]
//     round=2
//     game=17
//     tries=1
//     ending=summary
//     host=node7
//     started=2026-12-25T19:08:15.120Z
//     ended=2026-12-25T19:09:02.481Z
struct FragmentIni
{
    static constexpr const char *kFileName = "fragment.ini";

    // How the game ended: with the server's summary, or given up after its tries.
    enum class Ending
    {
        Summary,
        GaveUp
    };

    qint16 round = 0;
    qint16 game = 0;
    qint16 tries = 0;
    Ending ending = Ending::Summary;
    QString host;
    QDateTime started;
    QDateTime ended;

    bool write(const QString &folder, QString *error) const;
    // The file as write() left it; empty, with the reason, for anything else.
    static std::optional<FragmentIni> read(const QString &folder, QString *error);
};
