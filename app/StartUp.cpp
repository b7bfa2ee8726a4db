#include "StartUp.h"

#include "FirstAdministratorDialog.h"
#include "MainWindow.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Users.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int StartUp::run(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Finance"));
    QApplication::setApplicationDisplayName(QStringLiteral("Finance"));

    auto finance = std::make_unique<TDataFinance>();
    const ConnectionSettings settings =
        ConnectionSettings::fromConfiguration(ConnectionSettings::configurationPath(QDir::currentPath()));
    if (!finance->connect(settings))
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
    Tfrmmain window(*finance);
    window.showMaximized();

    const int status = application.exec();
    // Orderly shutdown: the finance module first, then the commercial one.
    finance.reset();
    gestion.reset();
    return status;
}
