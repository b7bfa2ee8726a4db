#pragma once

#include <QSqlDatabase>
#include <QString>

// The users who may sign in, as far as setting up a database needs them.
namespace Users {

bool isEmpty(const QSqlDatabase &db);

// Creates a user granted every entry of the rights list, committed. Throws StoreError.
void createAdministrator(QSqlDatabase db, const QString &matricule, const QString &identite,
                         const QString &password);

} // namespace Users
