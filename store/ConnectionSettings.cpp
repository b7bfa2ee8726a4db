#include "ConnectionSettings.h"

#include <QDir>
#include <QSettings>

namespace {

// QSettings reads an unquoted value holding commas as a list; a folder is one text.
QString text(const QSettings &ini, const QString &key, const QString &fallback)
{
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
    ConnectionSettings settings;
    // A trailing separator in Rep is kept: the name is a plain concatenation.
    settings.database = text(ini, QStringLiteral("CheminBase/Rep"), defaultFolder) + u'/' + fileName;
    settings.user = text(ini, QStringLiteral("CheminBase/User"), defaultUser);
    settings.password = text(ini, QStringLiteral("CheminBase/Password"), defaultPassword);
    return settings;
}

ConnectionSettings ConnectionSettings::forDatabase(const QString &database)
{
    ConnectionSettings settings;
    settings.database = database;
    settings.user = qEnvironmentVariable("ISC_USER", defaultUser);
    settings.password = qEnvironmentVariable("ISC_PASSWORD", defaultPassword);
    return settings;
}
