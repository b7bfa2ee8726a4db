#include "Schema.h"

#include "FirebirdAdmin.h"
#include "SqlScript.h"
#include "StoreError.h"

#include <QFile>

namespace {

const char *const scripts[] = {":/sql/tables.sql", ":/sql/objects.sql", ":/sql/initial.sql"};

QString read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Script introuvable : %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Resources of a static library are registered by hand, from the global namespace.
static void registerScripts()
{
    Q_INIT_RESOURCE(schema);
}

QStringList Schema::statements()
{
    registerScripts();
    QStringList all;
    for (const char *path : scripts)
        all << splitSqlScript(read(QString::fromLatin1(path)));
    return all;
}

void Schema::createDatabase(const ConnectionSettings &settings)
{
    FirebirdAdmin::createDatabase(settings);
    FirebirdAdmin::execute(settings, statements());
}
