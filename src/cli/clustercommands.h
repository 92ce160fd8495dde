#pragma once

struct CliOptions;
struct GeneralSetup;
struct Setup;

// rokal-cli --list-games: every game of the plan, one ROUND:GAME a line. Exit status 0, or 2
// when the plan cannot be read.
int listGames(const CliOptions &options);

// rokal-cli --merge: the tournament folder built from the fragments. Exit status 0 when it is
// written; 1 when games have no fragment (each is named, and nothing is written unless
// --partial) or the folder cannot be written; 2 when the fragments cannot be merged.
int mergeFragments(const CliOptions &options);

// rokal-cli --play-game, with the set-up made from the settings and the plan: see PlayGame.
// Ctrl+C or SIGTERM stops the game's processes and makes no fragment (exit status 130).
int playGame(const CliOptions &options, Setup &setup, const GeneralSetup &general);
