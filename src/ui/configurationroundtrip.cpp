#include "ui/configurationroundtrip.h"

bool runConfigurationRoundTrip(QWidget *, Setup &, SettingsStore &)
{
    return false;
}
