#include "ui/configurationroundtrip.h"

#include "model/configuration.h"
#include "model/setup.h"
#include "ui/dlgconfig.h"

#include <QByteArray>

#include <memory>

bool runConfigurationRoundTrip(QWidget *parent, Setup &setup, SettingsStore &store, QByteArray &place,
                               const GamePlace &server)
{
    // A fresh dialog for every round trip, so each opening starts from its load state.
    auto dialog = std::make_unique<dlgConfig>(parent);
    dialog->setServerPlace(server);
    dialog->fill(configurationOf(setup));
    if (!place.isEmpty())
        dialog->restoreGeometry(place);
    dialog->exec();
    place = dialog->saveGeometry();
    if (!dialog->bOkay)
        return false;
    applyConfiguration(dialog->edits(), setup);
    writeStoredSettings(store, setup);
    return true;
}
