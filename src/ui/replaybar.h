#pragma once

#include "runner/game/gamereplay.h"
#include "runner/game/livegame.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// The Game page's replay of a finished game: Open Record… reads a game's record of messages
// (games/*.daide), and the arrows step through its turns, from the start to the summary.
class ReplayBar : public QWidget
{
    Q_OBJECT
public:
    explicit ReplayBar(QWidget *parent);

    // Where Open Record… starts looking: the tournament folder's games/.
    void setFolder(const QString &tournamentFolder) { m_folder = tournamentFolder; }
    // Reads a record and shows its first step; false, with *error saying why, when it cannot.
    bool openRecord(const QString &path, QString *error);
    // The page shows a live game again: the replay is put away.
    void leave();

    QPushButton *cmdOpenRecord = nullptr;
    QPushButton *cmdPreviousTurn = nullptr;
    QLabel *lblReplayTurn = nullptr;
    QPushButton *cmdNextTurn = nullptr;

Q_SIGNALS:
    // The game as it stood at the step now chosen.
    void gameChosen(const LiveGame &game);

private:
    void chooseFile();
    void step(int by);
    void show(int step);

    QString m_folder;
    std::optional<GameReplay> m_replay;
    int m_step = 0;
};
