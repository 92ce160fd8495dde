#pragma once

#include <QIcon>

// The program's icon: a board of the window's dark blue with the seven powers' colours around
// a light green centre, drawn at every size a desktop asks for so that it stays sharp.
QIcon rokalIcon();
