/*
 * Builds connection settings from the workstation's INI file, from a database named directly with
 * the ISC_USER and ISC_PASSWORD variables, or from other settings turned into a person's sign-in,
 * then applies them to a Qt SQL connection. A field that a builder does not set keeps the struct's
 * default: SYSDBA as user, no password and no role.
 */
#include "ConnectionSettings.h"

#include "FirebirdService.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>

namespace {

// QSettings reads an unquoted value holding commas as a list; a folder is one text.
QString text(const QSettings &ini, const QString &key, const QString &fallback)
{
    // An unquoted Rep of C:/a,b comes back as a two-item list, which the join turns back into
    // C:/a,b.
    const QVariant value = ini.value(key, fallback);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
}

} // namespace

QString ConnectionSettings::configurationPath(const QString &workingFolder)
{
    return QDir(workingFolder).filePath(QStringLiteral("../CheminBase.ini"));
}

ConnectionSettings ConnectionSettings::fromConfiguration(const QString &iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    // With no Rep key the folder is defaultFolder's warning text, so the name is that text
    // followed by /finance.GDB; a Rep of srv:/data gives srv:/data/finance.GDB.
    ConnectionSettings settings;
    // A trailing separator in Rep is kept: the name is a plain concatenation.
    settings.database = text(ini, QStringLiteral("CheminBase/Rep"), defaultFolder) + u'/' + fileName;
    return settings;
}

ConnectionSettings ConnectionSettings::gestionFromConfiguration(const QString &iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    // Only the credentials are read here, so database stays empty.
    ConnectionSettings settings;
    settings.user = text(ini, QStringLiteral("Gestion/User"), defaultUser);
    settings.password = text(ini, QStringLiteral("Gestion/Password"), QString());
    return settings;
}

ConnectionSettings ConnectionSettings::forDatabase(const QString &database)
{
    ConnectionSettings settings;
    settings.database = database;
    settings.user = qEnvironmentVariable("ISC_USER", defaultUser);
    settings.password = qEnvironmentVariable("ISC_PASSWORD");
    return settings;
}

ConnectionSettings ConnectionSettings::asPerson(const QString &account, const QString &personPassword) const
{
    ConnectionSettings person = *this;
    person.user = account;
    person.password = personPassword;
    // Only asPerson sets a role, so only a person's connection adds the role option in applyTo.
    person.role = administrationRole;
    person.person = true;
    return person;
}

bool ConnectionSettings::onServer() const
{
    return !FirebirdService::locate(database).local();
}

void ConnectionSettings::applyTo(QSqlDatabase &db) const
{
    db.setConnectOptions(role.isEmpty() ? QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")
                                        : QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") + role);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
}
