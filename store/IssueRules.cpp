#include "IssueRules.h"

#include "Dataset.h"
#include "FinanceDatasets.h"
#include "Session.h"
#include "StoreError.h"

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
    // The cheque pane shows the state an issue gave its cheque.
    for (Event event : {Event::AfterPost, Event::AfterDelete}) {
        cheques.addRule(event, [&sets](Dataset &) {
            Dataset &pane = sets[QStringLiteral("icheques")];
            if (pane.isOpen() && pane.state() == Dataset::State::Browse && !pane.refresh())
                throw StoreError(pane.lastError());
        });
    }
    for (const char *name : {"IEmissionCheque", "IEmissionEffet"}) {
        Dataset &issues = sets[QString::fromLatin1(name)];
        issues.addRule(Event::BeforePost, followCommitment);
        issues.addRule(Event::BeforeDelete, releaseCommitment);
    }
}
