#pragma once

class QWidget;
class SettingsStore;
struct Setup;

// The Configuration button's round trip: shows the configuration dialog filled from the
// set-up and, when it is closed with OK, carries the edits into the set-up and the store.
// Returns whether the edits were taken (OK); Cancel changes nothing anywhere.
bool runConfigurationRoundTrip(QWidget *parent, Setup &setup, SettingsStore &store);
