#pragma once

#include <QWidget>

class frmRokal : public QWidget
{
    Q_OBJECT
public:
    explicit frmRokal(QWidget *parent = nullptr);
};
