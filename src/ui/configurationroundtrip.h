#pragma once

class QByteArray;
class QWidget;
class SettingsStore;
struct Setup;
struct GamePlace;

// The Configuration button's round trip: shows the configuration dialog filled from the
// set-up and, when it is closed with OK, carries the edits into the set-up and the store.
// Returns whether the edits were taken (OK); Cancel changes nothing anywhere. The dialog opens
// at place, as Qt's saved geometry, when there is one, and place keeps where it was closed.
// server is where the General page's server listens, for Check Bots.
bool runConfigurationRoundTrip(QWidget *parent, Setup &setup, SettingsStore &store, QByteArray &place,
                               const GamePlace &server);
