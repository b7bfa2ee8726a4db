/*
 * Shows a frameless splash dialog with the name and a version line on a coloured background, with
 * a wait cursor. It is run modally and accepts itself when a single-shot timer fires, so the
 * caller is blocked for the given number of milliseconds.
 */
#include "Splash.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

void TFrmSplasch::show(QWidget *parent, int milliseconds)
{
    QDialog splash(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash.setObjectName(QStringLiteral("TFrmSplasch"));
    splash.setCursor(Qt::WaitCursor);
    splash.setAutoFillBackground(true);
    QPalette palette = splash.palette();
    palette.setColor(QPalette::Window, QColor(31, 73, 125));
    palette.setColor(QPalette::WindowText, Qt::white);
    splash.setPalette(palette);
    auto *name = new QLabel(QStringLiteral("KESTAFinance"), &splash);
    QFont font = name->font();
    font.setPointSize(32);
    font.setBold(true);
    name->setFont(font);
    auto *version = new QLabel(QStringLiteral("Version 2019"), &splash);
    auto *layout = new QVBoxLayout(&splash);
    layout->setContentsMargins(60, 60, 60, 60);
    layout->addWidget(name, 0, Qt::AlignCenter);
    layout->addWidget(version, 0, Qt::AlignCenter);
    // The timer's context is the dialog, so it cannot reach a dialog already gone. With 0 ms the
    // dialog accepts at the first turn of its own loop and closes at once.
    QTimer::singleShot(milliseconds, &splash, &QDialog::accept);
    splash.exec();
}
