#include "ui/frmrokal.h"

frmRokal::frmRokal(QWidget *parent) : QWidget(parent) {}
