#include "DatabaseClient.h"

#include <QSqlDatabase>
#include <ibase.h>

DatabaseClient::~DatabaseClient()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // No time limit: the engine finishes what it was doing (a restore's last pages).
    fb_shutdown(0, fb_shutrsn_app_stopped);
}
