#pragma once

#include "runner/cluster/fragmentini.h"
#include "runner/cluster/plannedgame.h"
#include "runner/records/tournamentini.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One game's fragment as --play-game left it: its folder, its fragment.ini and the set-up its
// tournament.ini was played with.
struct Fragment
{
    QString folder;
    FragmentIni ini;
    TournamentIni tournament;

    PlannedGame game() const { return PlannedGame{ini.round, ini.game}; }
};

// The fragments of one tournament, in play order, and the games of its plan that have none.
struct FragmentSet
{
    QList<Fragment> fragments;
    QList<PlannedGame> missing;
    // The set-up every fragment was played with.
    TournamentIni tournament;
};

// Finds the fragments of the folders given: each is a fragment itself or holds fragments
// (folders with a fragment.ini), and a folder still under its temporary name is passed over. A
// fragment that cannot be read, whose results.txt and debug.txt are not its game's as Rokal
// writes them (checked as a resume checks them), a game found twice, a game the plan lacks or a fragment
// played with another set-up than the first is refused in *error, which names the folders.
std::optional<FragmentSet> collectFragments(const QStringList &sources, QString *error);
