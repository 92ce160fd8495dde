#pragma once

#include "runner/cluster/fragmentini.h"
#include "runner/records/tournamentini.h"

#include <QString>

// Makes the folder of a tournament that played one game of its plan alone into that game's
// fragment in the folder fragments: its log keeps the game's own lines, without the
// tournament's and the round's around them; its tournament.ini holds the set-up of the whole
// tournament (setUp, as the plan gives it, not the port this node lent the game); fragment.ini
// is added; and the folder is renamed into place, so the fragment appears whole or not at all.
// On failure *error says why and played is left as it was, or with its log cut.
bool makeFragment(const QString &played, const FragmentIni &ini, TournamentIni setUp,
                  const QString &fragments, QString *error);
