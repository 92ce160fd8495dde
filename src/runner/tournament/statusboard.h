#pragma once

#include <QObject>
#include <QString>

class Tournament;
class TournamentView;

// With several games at once, what the game panel says once no game is in its place: how many
// of the round's games are over ("9 of 9 Games Over").
QString gamesOverStatusText(qint32 over, qint32 games);

// The status bar's words for a running tournament, from the tournament's events alone: its five
// panels (1 the connection, 2 the round or how the run ended, 3 the game, 4 the game's progress
// or its last problem), the Run button's caption and whether it can be pressed, and the rest of
// what the window shows. With several games at once a text about one game begins with its tag
// ("[1:3] Spring  1901"). The window is fed through it, and so are the tests of the core.
class StatusBoard : public QObject
{
    Q_OBJECT
public:
    StatusBoard(Tournament &tournament, TournamentView &view, QObject *parent = nullptr);

private:
    void showGamesOver();

    Tournament &m_tournament;
    TournamentView &m_view;
};
