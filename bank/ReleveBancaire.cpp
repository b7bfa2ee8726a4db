/*
 * Reads an account's operations over a period from RELEVE_COMPTE and turns them into sample bank
 * statements. operations is the only reader of the store here: exemple builds a
 * semicolon-separated statement from the rows it returns, and ecrireExemples runs exemple once per
 * account and writes each result to its own file.
 */
#include "ReleveBancaire.h"

#include "PrivateFile.h"
#include "Session.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

std::vector<ReleveBancaire::Operation> ReleveBancaire::operations(Session &session, const QString &compte,
                                                                  const QDate &du, const QDate &au)
{
    QSqlQuery rows = session.exec(QStringLiteral("select TYPEE, NREGLEMENT, LGDETAIL, DATELE, PIECE, NUMEROPIECE,"
                                                 " DEBIT, CREDIT, DATEVALEUR, DATEPOINTAGE from RELEVE_COMPTE(?)"
                                                 " where DATELE between ? and ?"
                                                 " order by DATELE, TYPEE, NREGLEMENT, LGDETAIL"),
                                  {compte.trimmed(), du, au});
    std::vector<Operation> operations;
    // A null DATEPOINTAGE means the operation is not reconciled. NREGLEMENT and LGDETAIL stay
    // QVariants, so a null value is kept as null. Both period bounds are inclusive through
    // between.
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
        // Three decimals with a comma as decimal mark: 1234.5 gives "1234,500". Zero or less
        // leaves the cell empty, so each row fills only one of Débit and Crédit.
        return value > 0 ? QString::number(value, 'f', 3).replace(u'.', u',') : QString();
    };
    QStringList lines{QStringLiteral("Date;Libellé;Débit;Crédit;Date valeur;Référence")};
    for (const Operation &o : operations(session, compte, du, au))
        if (!o.pointe)
            lines << QStringList{day(o.date.addDays(1)), o.piece.toUpper().remove(u';'), amount(o.credit),
                                 amount(o.debit),        day(o.date.addDays(2)),         o.numeroPiece}
                         .join(u';');
    // One fixed bank charge of 35.4 on the Débit side, dated au with the same value date. It is
    // added whatever the account holds.
    lines << QStringList{day(au), QStringLiteral("FRAIS DE TENUE DE COMPTE"), amount(35.4), {}, day(au), {}}.join(u';');
    return (lines.join(u'\n') + u'\n').toUtf8();
}

QStringList ReleveBancaire::ecrireExemples(Session &session, const QString &folder, const QDate &au)
{
    QStringList codes, written;
    // All codes are read before any statement is built, so the account list is finished before
    // each exemple runs its own query on the same session.
    QSqlQuery comptes = session.exec(QStringLiteral("select CODE_COMPTE from COMPTE_BANCAIRE order by CODE_COMPTE"));
    while (comptes.next())
        codes << comptes.value(0).toString().trimmed();
    for (const QString &code : codes) {
        QFile file(QDir(folder).filePath(QStringLiteral("releve-%1.csv").arg(code)));
        // A file that cannot be opened, or a write that fails, is skipped without error; only
        // written files are returned. Each statement covers the joursExemple (60) days ending at
        // au.
        if (PrivateFile::openForWriting(file) && file.write(exemple(session, code, au.addDays(-joursExemple), au)) > 0)
            written << file.fileName();
    }
    return written;
}
