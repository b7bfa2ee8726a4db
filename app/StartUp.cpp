#include "StartUp.h"

#include "FirstAdministratorDialog.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "PrivateFile.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Users.h"

#include <QApplication>
#include <QPainter>
#include <QDir>
#include <QMessageBox>

void StartUp::prepare(QGuiApplication &application)
{
    // Whatever a program of the product writes (a printout to a file, a setting) is its
    // user's alone, as the files it writes on purpose are.
    PrivateFile::ownerOnlyFromNowOn();
    QCoreApplication::setApplicationName(QStringLiteral("Finance"));
    QGuiApplication::setWindowIcon(productIcon());
    Localisation::apply(application);
}

QIcon StartUp::productIcon()
{
    // The product's initials on its blue, drawn rather than shipped as a file.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(31, 73, 125));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("KF"));
    painter.end();
    return QIcon(picture);
}

int StartUp::run(QApplication &application)
{
    prepare(application);

    auto finance = std::make_unique<TDataFinance>();
    const QString ini = ConnectionSettings::configurationPath(QDir::currentPath());
    const ConnectionSettings settings = ConnectionSettings::fromConfiguration(ini);
    finance->compteGestion = ConnectionSettings::gestionFromConfiguration(ini);
    // On a server nothing is opened before a person signs in with their account.
    if (settings.onServer())
        finance->designer(settings);
    else if (!finance->connect(settings))
        QMessageBox::critical(nullptr, QStringLiteral("Finance"), finance->lastError());
    auto gestion = std::make_unique<TdataGestion>();
    finance->gestion = gestion.get();

    // A new database has no user yet: its administrator is created before the sign-in.
    if (finance->isConnected()) {
        try {
            if (Users::isEmpty(finance->database()))
                FirstAdministratorDialog::ask(nullptr, finance->database());
        } catch (const StoreError &error) {
            QMessageBox::critical(nullptr, QStringLiteral("Finance"), error.message());
        }
    }
    // An integrated company's screens read the commercial database from the first minute.
    QString gestionError;
    if (finance->isConnected() && !finance->ouvrirGestion(&gestionError))
        QMessageBox::warning(nullptr, QStringLiteral("Finance"), gestionError);
    int status = 0;
    {
        Tfrmmain window(*finance);
        window.showMaximized();
        status = application.exec();
    }
    // Orderly shutdown: the screens, the finance module, then the commercial one.
    finance.reset();
    gestion.reset();
    return status;
}
