#include "ui/frmrokal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmRokal window;
    window.show();
    return app.exec();
}
