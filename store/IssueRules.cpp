/*
 * Keeps the cheque books (CHEQUE) and the commitments (ENGAGEMENTS) in step with the datasets that
 * issue cheques and bills and the one that cancels cheques. install hooks before-post and
 * before-delete rules onto those datasets, so each update to a cheque or commitment runs as part
 * of that post or delete. The rules compare a record's old values with its current ones: what it
 * named before is given back, and what it names now is taken. After each post or delete of an
 * issue or a cancellation, the cheque pane is refreshed if it is open and browsing.
 */
#include "IssueRules.h"

#include "Dataset.h"
#include "FinanceDatasets.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString trimmed(const QVariant &value)
{
    return value.toString().trimmed();
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// The issue's commitment changed: the old one opens again, the new one is settled.
void followCommitment(Dataset &issue)
{
    const QVariant before = issue.oldValue(QStringLiteral("NUMENGAGEMENT"));
    const QVariant now = issue.value(QStringLiteral("NUMENGAGEMENT"));
    // Nothing changes when the commitment is the same. The null check keeps a change between null
    // and 0 from passing as unchanged, since both give toInt() 0.
    if (before.toInt() == now.toInt() && before.isNull() == now.isNull())
        return;
    // The old commitment is reopened before the new one is settled. Moving an issue from
    // commitment 5 to 7 reopens 5 and settles 7; if 7 is already settled, reglerEngagement throws
    // and the post stops.
    if (!before.isNull())
        IssueRules::rouvrirEngagement(issue.session(), before.toInt());
    if (!now.isNull())
        IssueRules::reglerEngagement(issue.session(), now.toInt());
}

void releaseCommitment(Dataset &issue)
{
    const QVariant lg = issue.value(QStringLiteral("NUMENGAGEMENT"));
    if (!lg.isNull())
        IssueRules::rouvrirEngagement(issue.session(), lg.toInt());
}

// The cheque a record of the account's table names (its account in CODE_COMPTE), as it
// was when editing began and as it is now.
struct NamedCheque {
    // All four values are trimmed, so trailing spaces never make a cheque look moved.
    QString compte, numero, oldCompte, oldNumero;

    NamedCheque(const Dataset &record, const QString &numeroField)
        : compte(trimmed(record.value(QStringLiteral("CODE_COMPTE")))), numero(trimmed(record.value(numeroField))),
          oldCompte(trimmed(record.oldValue(QStringLiteral("CODE_COMPTE")))),
          oldNumero(trimmed(record.oldValue(numeroField)))
    {
    }
    bool moved() const { return oldNumero != numero || oldCompte != compte; }
};

// Another record of the table that names the same cheque: its LG, or an invalid value.
QVariant otherHolder(const Dataset &record, const NamedCheque &cheque, const QString &numeroField)
{
    // While editing, the record's own row is excluded by the LG it was read with, so a changed LG
    // field still skips it. A new record is excluded by its current LG.
    const QVariant self = record.state() == Dataset::State::Edit ? record.oldValue(QStringLiteral("LG"))
                                                                 : record.value(QStringLiteral("LG"));
    // first 1 gives the LG of one other holder, or an invalid QVariant when no other row names the
    // cheque; callers test the result with isValid().
    return record.session().scalar(
        QStringLiteral("select first 1 LG from %1 where CODE_COMPTE = ? and %2 = ? and LG <> ?")
            .arg(record.table(), numeroField),
        {cheque.compte, cheque.numero, self});
}

// An issued cheque about to be stored: its old cheque given back when it names another
// one now, and the cheque it names taken, unless another issue already holds it.
void followCheque(Dataset &issue)
{
    const Session &session = issue.session();
    const QString field = QStringLiteral("NUMERO_CHEQUE");
    const NamedCheque cheque(issue, field);
    // The old cheque is given back only when there was one and the issue now names another. rendre
    // keeps it issued if it has moved on from circulation.
    if (!cheque.oldNumero.isEmpty() && cheque.moved())
        IssueRules::rendre(session, cheque.oldCompte, cheque.oldNumero);
    if (cheque.numero.isEmpty())
        return;
    // The check comes after the old cheque is given back; a refusal throws, so the post fails
    // before the cheque held by the other issue is touched.
    if (const QVariant other = otherHolder(issue, cheque, field); other.isValid())
        throw StoreError(IssueRules::dejaEmis(cheque.compte, cheque.numero, other.toInt()));
    // A null amount field reads as 0; invalid dates become nulls inside emettre.
    IssueRules::emettre(session, cheque.compte, cheque.numero,
                        {.date = issue.value(QStringLiteral("DATE_EMISSION")).toDate(),
                         .montant = issue.value(QStringLiteral("MONTANT")).toDouble(),
                         .libelle = trimmed(issue.value(QStringLiteral("LIBELLE_OPERATION"))),
                         .echeance = issue.value(QStringLiteral("DATE_ECHEANCE")).toDate()});
}

void releaseCheque(Dataset &issue)
{
    const QString numero = trimmed(issue.value(QStringLiteral("NUMERO_CHEQUE")));
    if (!numero.isEmpty())
        IssueRules::rendre(issue.session(), trimmed(issue.value(QStringLiteral("CODE_COMPTE"))), numero);
}

// A cancellation about to be stored: the cheque it named before gets its state back, and
// the cheque it names now is cancelled, unless another cancellation already holds it.
void followCancellation(Dataset &cancellation)
{
    const Session &session = cancellation.session();
    const QString field = QStringLiteral("NUMEROCHEQUE");
    const NamedCheque cheque(cancellation, field);
    // While the named cheque is the same, no cheque state is touched.
    if (!cheque.moved())
        return;
    // The previous cheque takes back the state this cancellation saved from it.
    if (!cheque.oldNumero.isEmpty())
        IssueRules::retablir(session, cheque.oldCompte, cheque.oldNumero,
                             trimmed(cancellation.oldValue(QStringLiteral("ETAT_PRECEDENT"))));
    // Cleared before the checks, so a cancellation that now names no cheque keeps no stale state.
    cancellation.setValue(QStringLiteral("ETAT_PRECEDENT"), QVariant());
    if (cheque.numero.isEmpty())
        return;
    if (const QVariant other = otherHolder(cancellation, cheque, field); other.isValid())
        throw StoreError(QStringLiteral("Le chèque N° %1 du compte %2 est déjà annulé (annulation N° %3).")
                             .arg(cheque.numero, cheque.compte, other.toString()));
    // coalesce turns a null state into an empty string, so an existing row always gives a valid
    // value. An invalid result means the cheque is in none of the account's books.
    const QVariant etat =
        session.scalar(QStringLiteral("select coalesce(ETAT, '') from CHEQUE where NUMEROCOMPTE = ? and NUMERO = ?"),
                       {cheque.compte, cheque.numero});
    if (!etat.isValid())
        throw StoreError(
            QStringLiteral("Le chèque N° %1 n'est dans aucun carnet du compte %2.").arg(cheque.numero, cheque.compte));
    // The state is saved on the cancellation before the cheque is cancelled, so deleting the
    // cancellation later restores it, for example "En circulation".
    cancellation.setValue(QStringLiteral("ETAT_PRECEDENT"), trimmed(etat));
    IssueRules::annuler(session, cheque.compte, cheque.numero);
}

void releaseCancellation(Dataset &cancellation)
{
    const QString numero = trimmed(cancellation.value(QStringLiteral("NUMEROCHEQUE")));
    if (!numero.isEmpty())
        IssueRules::retablir(cancellation.session(), trimmed(cancellation.value(QStringLiteral("CODE_COMPTE"))), numero,
                             trimmed(cancellation.value(QStringLiteral("ETAT_PRECEDENT"))));
}

} // namespace

void IssueRules::emettre(const Session &session, const QString &compte, const QString &numero,
                         const ChequeValues &values)
{
    // The CASE moves only a "Valable" or null state to "En circulation". A cheque in any other
    // state keeps that state but still takes the issue's values.
    session.exec(QStringLiteral("update CHEQUE set ETAT = case when ETAT = ? or ETAT is null then ? else ETAT end,"
                                " DATELE = ?, MONTANT = ?, LIBELLE = ?, ECHEANCE = ?"
                                " where NUMEROCOMPTE = ? and NUMERO = ?"),
                 {valable, enCirculation, dateOrNull(values.date), values.montant, values.libelle,
                  dateOrNull(values.echeance), compte, numero});
}

void IssueRules::rendre(const Session &session, const QString &compte, const QString &numero,
                        const QVariantList &ligneExclue)
{
    // The last two parameters come from ligneExclue, the (NREGLEMENT, LG) of a payment line not to
    // count, so it must hold two values. Only a cheque in circulation or still valid is reset, and
    // only when no other supplier payment line pays with it.
    session.exec(
        QStringLiteral("update CHEQUE set ETAT = ?, DATELE = null, MONTANT = null, LIBELLE = null,"
                       " ECHEANCE = null where NUMEROCOMPTE = ? and NUMERO = ? and ETAT in (?, ?)"
                       " and not exists (select 1 from FRSREGDETAIL D join FRSREG R on R.NREGLEMENT = D.NREGLEMENT"
                       " where D.COMPTE = ?"
                       " and D.NUMEROPIECE = ? and D.NATURE = ? and not (D.NREGLEMENT = ? and D.LG = ?))"),
        QVariantList{valable, compte, numero, enCirculation, valable, compte, numero, QStringLiteral("Chèque")} +
            ligneExclue);
}

void IssueRules::annuler(const Session &session, const QString &compte, const QString &numero)
{
    // Only a cheque not cancelled yet: of two workstations cancelling it at once, the
    // second finds it cancelled here, or its write conflicts with the first's and fails.
    QSqlQuery update = session.exec(
        QStringLiteral("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ? and ETAT is distinct from ?"),
        {annule, compte, numero, annule});
    // No row changed: the cheque is either absent or already cancelled.
    if (update.numRowsAffected() == 0)
        throw StoreError(QStringLiteral("Le chèque N° %1 du compte %2 est déjà annulé.").arg(numero, compte));
}

void IssueRules::retablir(const Session &session, const QString &compte, const QString &numero, const QString &etat)
{
    // A cancellation recorded before its cheque's state was kept: the issue, if any, says it.
    session.exec(QStringLiteral("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ? and ETAT = ?"),
                 {etat.isEmpty() ? enCirculation : etat, compte, numero, annule});
    // Once its state is restored, a cheque that no issue holds is given back. rendre resets it
    // only if it is valid or in circulation.
    if (!emission(session, compte, numero))
        rendre(session, compte, numero);
}

std::optional<IssueRules::Emission> IssueRules::emission(const Session &session, const QString &compte,
                                                         const QString &numero)
{
    // When several issues name the cheque, the one with the lowest LG is returned.
    QSqlQuery found =
        session.exec(QStringLiteral("select first 1 LG, DATE_EMISSION, MONTANT, LIBELLE_OPERATION from EMISSION_CHEQUE"
                                    " where CODE_COMPTE = ? and NUMERO_CHEQUE = ? order by LG"),
                     {compte, numero});
    if (!found.next())
        return std::nullopt;
    return Emission{.lg = found.value(0).toInt(),
                    .date = found.value(1).toDate(),
                    .montant = found.value(2).toDouble(),
                    .libelle = trimmed(found.value(3))};
}

QString IssueRules::dejaEmis(const QString &compte, const QString &numero, int lg)
{
    // The account and number fill %1 and %2 first; lg then fills %3 as a number.
    return QStringLiteral("Le chèque N° %1 du compte %2 est déjà émis (émission N° %3).").arg(numero, compte).arg(lg);
}

void IssueRules::reglerEngagement(const Session &session, int lg)
{
    const QVariant etat =
        session.scalar(QStringLiteral("select coalesce(trim(ETAT), '') from ENGAGEMENTS where LG = ?"), {lg});
    // coalesce makes an existing commitment give a string, so an invalid result means no row. Any
    // non-empty state counts as settled, not only "Réglé".
    if (!etat.isValid())
        throw StoreError(QStringLiteral("L'engagement N° %1 n'existe pas.").arg(lg));
    if (!etat.toString().isEmpty())
        throw StoreError(QStringLiteral("L'engagement N° %1 est déjà réglé (%2) : il ne peut être importé qu'une fois.")
                             .arg(lg)
                             .arg(etat.toString()));
    session.exec(QStringLiteral("update ENGAGEMENTS set ETAT = ? where LG = ?"), {regle, lg});
}

void IssueRules::rouvrirEngagement(const Session &session, int lg)
{
    // Only a commitment in the "Réglé" state reopens; any other state is left as it is.
    session.exec(QStringLiteral("update ENGAGEMENTS set ETAT = null where LG = ? and ETAT = ?"), {lg, regle});
}

void IssueRules::install(const FinanceDatasets &sets)
{
    using Event = Dataset::Event;
    Dataset &cheques = sets[QStringLiteral("IEmissionCheque")];
    cheques.addRule(Event::BeforePost, followCheque);
    cheques.addRule(Event::BeforeDelete, releaseCheque);
    Dataset &cancellations = sets[QStringLiteral("IchequeAnnuler")];
    cancellations.addRule(Event::BeforePost, followCancellation);
    cancellations.addRule(Event::BeforeDelete, releaseCancellation);
    // The cheque pane shows the state an issue or a cancellation gave its cheque.
    for (Dataset *changing : {&cheques, &cancellations}) {
        for (Event event : {Event::AfterPost, Event::AfterDelete}) {
            // sets is captured by reference, so the FinanceDatasets passed to install must outlive
            // these rules. The pane is refreshed only while open and browsing, so an edit in
            // progress there is not disturbed; a failed refresh throws its error.
            changing->addRule(event, [&sets](Dataset &) {
                Dataset &pane = sets[QStringLiteral("icheques")];
                if (pane.isOpen() && pane.state() == Dataset::State::Browse && !pane.refresh())
                    throw StoreError(pane.lastError());
            });
        }
    }
    // Issues of cheques and of bills both settle commitments, so the cheque issues carry the
    // cheque rules and the commitment rules.
    for (const char *name : {"IEmissionCheque", "IEmissionEffet"}) {
        Dataset &issues = sets[QString::fromLatin1(name)];
        issues.addRule(Event::BeforePost, followCommitment);
        issues.addRule(Event::BeforeDelete, releaseCommitment);
    }
}
