#pragma once

struct GeneralSetup;
struct Setup;

// rokal-cli --check-bots: every configured bot checked as before round 1, a table printed, and
// each failure with its reason. Exit status 0 when every checked bot passed, 1 otherwise.
int checkBots(const Setup &setup, const GeneralSetup &general);
