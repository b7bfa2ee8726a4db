#pragma once

#include <QMainWindow>

class TDataFinance;
class QMdiArea;

// The frame of every screen: a multiple-document window under the menus.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(TDataFinance &finance, QWidget *parent = nullptr);
    void setDataCommandsEnabled(bool enabled);

private:
    TDataFinance &finance;
    QMdiArea *area;
    QList<QAction *> dataCommands;
};
