#pragma once

#include <QStringList>

struct Setup;

// A resumed tournament that takes its bots' command lines and directories (only those) from
// the current settings: each bot of the folder's set-up takes them from the current bot of the
// same name, where they differ. One sentence per change, for problems.txt:
// `bot "Alpha": command line "alpha --port 1" is now "alpha --port {port}"`.
QStringList mendBots(Setup &resumed, const Setup &current);
