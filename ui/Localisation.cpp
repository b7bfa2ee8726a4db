/*
 * Makes the workstation's locale the default, French in France when the system reports the C
 * locale, and loads Qt's base translations in French.
 */
#include "Localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale Localisation::workstationLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::French, QLocale::France);
    return system;
}

void Localisation::apply(QCoreApplication &application)
{
    QLocale::setDefault(workstationLocale());
    // Owned by the application; if loading fails it is never installed.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
