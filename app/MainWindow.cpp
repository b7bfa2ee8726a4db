#include "MainWindow.h"

#include "TDataFinance.h"

#include <QMdiArea>
#include <QMenuBar>

MainWindow::MainWindow(TDataFinance &finance, QWidget *parent)
    : QMainWindow(parent), finance(finance), area(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Finance"));
    setCentralWidget(area);
    QMenu *fichiers = menuBar()->addMenu(QStringLiteral("&Fichiers"));
    dataCommands << fichiers->addAction(QStringLiteral("Ouvrir"));
    fichiers->addSeparator();
    fichiers->addAction(QStringLiteral("Quitter"), this, &QWidget::close);
    resize(1024, 700);
}

void MainWindow::setDataCommandsEnabled(bool enabled)
{
    for (QAction *action : dataCommands)
        action->setEnabled(enabled && finance.isConnected());
}
