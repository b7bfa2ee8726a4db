#include "ReleveBancaire.h"

#include "ConnectionSettings.h"
#include "DateEdit.h"
#include "Money.h"
#include "PrivateFile.h"
#include "Session.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <cmath>

namespace {

// Captions compared without case, accents or blanks: "Date Valeur" is "datevaleur".
QString plain(const QString &caption)
{
    QString folded;
    for (const QChar c : caption.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            folded += c.toLower();
    return folded;
}

// Each piece of a line, where it is kept in the workstation's settings.
struct Piece {
    const char *key;
    int ReleveBancaire::Colonnes::*column;
};

const Piece pieces[] = {
    {"Date", &ReleveBancaire::Colonnes::date},         {"Libelle", &ReleveBancaire::Colonnes::libelle},
    {"Debit", &ReleveBancaire::Colonnes::debit},       {"Credit", &ReleveBancaire::Colonnes::credit},
    {"DateValeur", &ReleveBancaire::Colonnes::valeur}, {"Reference", &ReleveBancaire::Colonnes::reference},
};

[[noreturn]] void refuse(int line, const QString &what)
{
    throw StoreError(QStringLiteral("Ligne %1 du relevé : %2").arg(line).arg(what));
}

QString cell(const QStringList &row, int column, int line, const char *caption)
{
    if (column >= row.size())
        refuse(line, QStringLiteral("la colonne « %1 » (n° %2) manque, la ligne n'a que %3 colonnes.")
                         .arg(QString::fromUtf8(caption))
                         .arg(column + 1)
                         .arg(row.size()));
    return row[column].trimmed();
}

QDate date(const QStringList &row, int column, int line, const char *caption)
{
    const QString text = cell(row, column, line, caption);
    QDate value = DateEdit::parse(text);
    if (!value.isValid())
        value = QDate::fromString(text, Qt::ISODate);
    if (!value.isValid())
        refuse(line, QStringLiteral("une date jj/mm/aaaa était attendue en « %1 », le fichier porte « %2 ».")
                         .arg(QString::fromUtf8(caption), text));
    return value;
}

double amount(const QStringList &row, int column, int line, const char *caption)
{
    const QString text = cell(row, column, line, caption);
    if (text.isEmpty())
        return 0;
    const std::optional<double> value = Money::parse(text);
    if (!value)
        refuse(line, QStringLiteral("un montant était attendu en « %1 », le fichier porte « %2 ».")
                         .arg(QString::fromUtf8(caption), text));
    // Some banks write their debits as negative amounts.
    return std::abs(*value);
}

QString settingsPath()
{
    return ConnectionSettings::configurationPath(QDir::currentPath());
}

} // namespace

ReleveBancaire::Colonnes ReleveBancaire::devinees(const QStringList &captions)
{
    const std::pair<const char *, int Colonnes::*> known[] = {
        {"date", &Colonnes::date},         {"dateoperation", &Colonnes::date}, {"libelle", &Colonnes::libelle},
        {"operation", &Colonnes::libelle}, {"debit", &Colonnes::debit},        {"credit", &Colonnes::credit},
        {"datevaleur", &Colonnes::valeur}, {"valeur", &Colonnes::valeur},      {"reference", &Colonnes::reference},
        {"ref", &Colonnes::reference},     {"numero", &Colonnes::reference},
    };
    Colonnes found;
    for (int i = 0; i < captions.size(); ++i)
        for (const auto &[caption, column] : known)
            if (plain(captions[i]) == QLatin1String(caption) && found.*column < 0)
                found.*column = i;
    return found;
}

std::vector<ReleveBancaire::Ligne> ReleveBancaire::lire(const std::vector<QStringList> &rows, const Colonnes &c)
{
    std::vector<Ligne> lines;
    for (size_t i = c.entetes ? 1 : 0; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        if (row.join(QString()).trimmed().isEmpty())
            continue;
        const int line = int(i) + 1;
        Ligne l{.ligne = line,
                .date = date(row, c.date, line, "Date"),
                .libelle = cell(row, c.libelle, line, "Libellé"),
                .debit = amount(row, c.debit, line, "Débit"),
                .credit = amount(row, c.credit, line, "Crédit"),
                .valeur = date(row, c.valeur, line, "Date valeur"),
                .reference = c.reference >= 0 ? cell(row, c.reference, line, "Référence") : QString()};
        if ((l.debit > 0) == (l.credit > 0))
            refuse(line, l.debit > 0
                             ? QStringLiteral("un débit ou un crédit était attendu, pas les deux.")
                             : QStringLiteral("un débit ou un crédit était attendu, la ligne n'en porte aucun."));
        lines.push_back(l);
    }
    if (lines.empty())
        throw StoreError(QStringLiteral("Le relevé ne contient aucun mouvement."));
    return lines;
}

ReleveBancaire::Colonnes ReleveBancaire::memorisees(const QString &compte)
{
    const QSettings ini(settingsPath(), QSettings::IniFormat);
    const QString group = QStringLiteral("ReleveBancaire-%1/").arg(compte.trimmed());
    Colonnes c;
    for (const Piece &p : pieces)
        c.*p.column = ini.value(group + QLatin1String(p.key), -1).toInt();
    c.entetes = ini.value(group + QStringLiteral("Entetes"), true).toBool();
    return c;
}

void ReleveBancaire::memoriser(const QString &compte, const Colonnes &c)
{
    QSettings ini(settingsPath(), QSettings::IniFormat);
    const QString group = QStringLiteral("ReleveBancaire-%1/").arg(compte.trimmed());
    for (const Piece &p : pieces)
        ini.setValue(group + QLatin1String(p.key), c.*p.column);
    ini.setValue(group + QStringLiteral("Entetes"), c.entetes);
}

std::vector<ReleveBancaire::Operation> ReleveBancaire::operations(Session &session, const QString &compte,
                                                                  const QDate &du, const QDate &au)
{
    QSqlQuery rows = session.exec(QStringLiteral("select TYPEE, NREGLEMENT, LGDETAIL, DATELE, PIECE, NUMEROPIECE,"
                                                 " DEBIT, CREDIT, DATEVALEUR, DATEPOINTAGE from RELEVE_COMPTE(?)"
                                                 " where DATELE between ? and ?"
                                                 " order by DATELE, TYPEE, NREGLEMENT, LGDETAIL"),
                                  {compte.trimmed(), du, au});
    std::vector<Operation> operations;
    while (rows.next())
        operations.push_back({.typee = rows.value(0).toInt(),
                              .nreglement = rows.value(1),
                              .lgdetail = rows.value(2),
                              .date = rows.value(3).toDate(),
                              .piece = rows.value(4).toString().trimmed(),
                              .numeroPiece = rows.value(5).toString().trimmed(),
                              .debit = rows.value(6).toDouble(),
                              .credit = rows.value(7).toDouble(),
                              .valeur = rows.value(8).toDate(),
                              .pointe = !rows.value(9).isNull()});
    return operations;
}

QByteArray ReleveBancaire::exemple(Session &session, const QString &compte, const QDate &du, const QDate &au)
{
    const auto day = [](const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
    const auto amount = [](double value) {
        return value > 0 ? QString::number(value, 'f', 3).replace(u'.', u',') : QString();
    };
    QStringList lines{QStringLiteral("Date;Libellé;Débit;Crédit;Date valeur;Référence")};
    for (const Operation &o : operations(session, compte, du, au))
        if (!o.pointe)
            lines << QStringList{day(o.date.addDays(1)), o.piece.toUpper().remove(u';'), amount(o.credit),
                                 amount(o.debit),        day(o.date.addDays(2)),         o.numeroPiece}
                         .join(u';');
    lines << QStringList{day(au), QStringLiteral("FRAIS DE TENUE DE COMPTE"), amount(35.4), {}, day(au), {}}.join(u';');
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QStringList ReleveBancaire::ecrireExemples(Session &session, const QString &folder, const QDate &au)
{
    QStringList codes, written;
    QSqlQuery comptes = session.exec(QStringLiteral("select CODE_COMPTE from COMPTE_BANCAIRE order by CODE_COMPTE"));
    while (comptes.next())
        codes << comptes.value(0).toString().trimmed();
    for (const QString &code : codes) {
        QFile file(QDir(folder).filePath(QStringLiteral("releve-%1.csv").arg(code)));
        if (PrivateFile::openForWriting(file) && file.write(exemple(session, code, au.addDays(-joursExemple), au)) > 0)
            written << file.fileName();
    }
    return written;
}
