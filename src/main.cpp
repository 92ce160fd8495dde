#include "model/settingsstore.h"
#include "ui/frmrokal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    IniSettingsStore store;
    frmRokal window(store);
    window.show();
    return app.exec();
}
