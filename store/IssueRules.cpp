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
    if (before.toInt() == now.toInt() && before.isNull() == now.isNull())
        return;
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

// An issued cheque about to be stored: its old cheque given back when it names another
// one now, and the cheque it names taken, unless another issue already holds it.
void followCheque(Dataset &issue)
{
    const Session &session = issue.session();
    const QString compte = trimmed(issue.value(QStringLiteral("CODE_COMPTE")));
    const QString numero = trimmed(issue.value(QStringLiteral("NUMERO_CHEQUE")));
    const QString oldCompte = trimmed(issue.oldValue(QStringLiteral("CODE_COMPTE")));
    const QString oldNumero = trimmed(issue.oldValue(QStringLiteral("NUMERO_CHEQUE")));
    if (!oldNumero.isEmpty() && (oldNumero != numero || oldCompte != compte))
        IssueRules::rendre(session, oldCompte, oldNumero);
    if (numero.isEmpty())
        return;
    const QVariant self = issue.state() == Dataset::State::Edit ? issue.oldValue(QStringLiteral("LG"))
                                                                : issue.value(QStringLiteral("LG"));
    const QVariant other = session.scalar(
        QStringLiteral(
            "select first 1 LG from EMISSION_CHEQUE where CODE_COMPTE = ? and NUMERO_CHEQUE = ? and LG <> ?"),
        {compte, numero, self});
    if (other.isValid())
        throw StoreError(QStringLiteral("Le chèque N° %1 du compte %2 est déjà émis (émission N° %3).")
                             .arg(numero, compte, other.toString()));
    IssueRules::emettre(session, compte, numero,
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
    const QString compte = trimmed(cancellation.value(QStringLiteral("CODE_COMPTE")));
    const QString numero = trimmed(cancellation.value(QStringLiteral("NUMEROCHEQUE")));
    const QString oldCompte = trimmed(cancellation.oldValue(QStringLiteral("CODE_COMPTE")));
    const QString oldNumero = trimmed(cancellation.oldValue(QStringLiteral("NUMEROCHEQUE")));
    if (oldNumero == numero && oldCompte == compte)
        return;
    if (!oldNumero.isEmpty())
        IssueRules::retablir(session, oldCompte, oldNumero,
                             trimmed(cancellation.oldValue(QStringLiteral("ETAT_PRECEDENT"))));
    cancellation.setValue(QStringLiteral("ETAT_PRECEDENT"), QVariant());
    if (numero.isEmpty())
        return;
    const QVariant self = cancellation.state() == Dataset::State::Edit ? cancellation.oldValue(QStringLiteral("LG"))
                                                                       : cancellation.value(QStringLiteral("LG"));
    const QVariant other = session.scalar(
        QStringLiteral("select first 1 LG from CHEQUE_ANNULER where CODE_COMPTE = ? and NUMEROCHEQUE = ? and LG <> ?"),
        {compte, numero, self});
    if (other.isValid())
        throw StoreError(QStringLiteral("Le chèque N° %1 du compte %2 est déjà annulé (annulation N° %3).")
                             .arg(numero, compte, other.toString()));
    const QVariant etat =
        session.scalar(QStringLiteral("select coalesce(ETAT, '') from CHEQUE where NUMEROCOMPTE = ? and NUMERO = ?"),
                       {compte, numero});
    if (!etat.isValid())
        throw StoreError(QStringLiteral("Le chèque N° %1 n'est dans aucun carnet du compte %2.").arg(numero, compte));
    cancellation.setValue(QStringLiteral("ETAT_PRECEDENT"), trimmed(etat));
    IssueRules::annuler(session, compte, numero);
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
    session.exec(QStringLiteral("update CHEQUE set ETAT = case when ETAT = ? or ETAT is null then ? else ETAT end,"
                                " DATELE = ?, MONTANT = ?, LIBELLE = ?, ECHEANCE = ?"
                                " where NUMEROCOMPTE = ? and NUMERO = ?"),
                 {valable, enCirculation, dateOrNull(values.date), values.montant, values.libelle,
                  dateOrNull(values.echeance), compte, numero});
}

void IssueRules::rendre(const Session &session, const QString &compte, const QString &numero)
{
    session.exec(QStringLiteral("update CHEQUE set ETAT = ?, DATELE = null, MONTANT = null, LIBELLE = null,"
                                " ECHEANCE = null where NUMEROCOMPTE = ? and NUMERO = ? and ETAT = ?"),
                 {valable, compte, numero, enCirculation});
}

void IssueRules::annuler(const Session &session, const QString &compte, const QString &numero)
{
    session.exec(QStringLiteral("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ?"),
                 {annule, compte, numero});
}

void IssueRules::retablir(const Session &session, const QString &compte, const QString &numero, const QString &etat)
{
    // A cancellation recorded before its cheque's state was kept: the issue, if any, says it.
    session.exec(QStringLiteral("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ? and ETAT = ?"),
                 {etat.isEmpty() ? enCirculation : etat, compte, numero, annule});
    if (!emission(session, compte, numero))
        rendre(session, compte, numero);
}

std::optional<IssueRules::Emission> IssueRules::emission(const Session &session, const QString &compte,
                                                         const QString &numero)
{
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

void IssueRules::reglerEngagement(const Session &session, int lg)
{
    const QVariant etat =
        session.scalar(QStringLiteral("select coalesce(trim(ETAT), '') from ENGAGEMENTS where LG = ?"), {lg});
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
            changing->addRule(event, [&sets](Dataset &) {
                Dataset &pane = sets[QStringLiteral("icheques")];
                if (pane.isOpen() && pane.state() == Dataset::State::Browse && !pane.refresh())
                    throw StoreError(pane.lastError());
            });
        }
    }
    for (const char *name : {"IEmissionCheque", "IEmissionEffet"}) {
        Dataset &issues = sets[QString::fromLatin1(name)];
        issues.addRule(Event::BeforePost, followCommitment);
        issues.addRule(Event::BeforeDelete, releaseCommitment);
    }
}
