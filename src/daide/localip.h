#pragma once

#include <QString>

// The machine's own address as dotted text: its first IPv4 address that is not a
// loopback address, else 127.0.0.1.
QString LocalIP();
