#include "EmissionFournisseur.h"

#include "Dataset.h"
#include "FinanceDatasets.h"
#include "IssueRules.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>

namespace {

QString trimmed(const QVariant &value)
{
    return value.toString().trimmed();
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// The leaf a payment line names, as it was when editing began or as it is now: nothing
// unless the line is a cheque naming an account and a number.
struct Feuille {
    QString compte, numero;
    QVariantList ligne; // NREGLEMENT, LG

    bool nommee() const { return !numero.isEmpty(); }
    bool operator==(const Feuille &other) const { return compte == other.compte && numero == other.numero; }
};

Feuille feuille(const Dataset &line, bool before)
{
    const auto read = [&](const char *field) {
        const QString name = QString::fromLatin1(field);
        return before ? line.oldValue(name) : line.value(name);
    };
    Feuille f{trimmed(read("COMPTE")), trimmed(read("NUMEROPIECE")), {read("NREGLEMENT"), read("LG")}};
    if (trimmed(read("NATURE")) != EmissionFournisseur::cheque || f.compte.isEmpty())
        f.numero.clear();
    return f;
}

bool dansUnCarnet(const Session &session, const Feuille &f)
{
    return session
        .scalar(QStringLiteral("select 1 from CHEQUE where NUMEROCOMPTE = ? and NUMERO = ?"), {f.compte, f.numero})
        .isValid();
}

// What already uses the leaf besides the line: an issue, another supplier payment line,
// a cancellation, or a later state; nothing when it is free.
std::optional<QString> usage(const Session &session, const Feuille &f)
{
    if (const auto issue = IssueRules::emission(session, f.compte, f.numero))
        return IssueRules::dejaEmis(f.compte, f.numero, issue->lg);
    const QString cheque = QStringLiteral("Le chèque N° %1 du compte %2 ").arg(f.numero, f.compte);
    const QVariant reglement =
        session.scalar(QStringLiteral("select first 1 D.NREGLEMENT from FRSREGDETAIL D"
                                      "  join FRSREG R on R.NREGLEMENT = D.NREGLEMENT"
                                      " where D.COMPTE = ? and D.NUMEROPIECE = ? and D.NATURE = ?"
                                      "   and not (D.NREGLEMENT = ? and D.LG = ?) order by D.NREGLEMENT"),
                       QVariantList{f.compte, f.numero, EmissionFournisseur::cheque} + f.ligne);
    if (reglement.isValid())
        return cheque + QStringLiteral("est déjà remis au règlement fournisseur N° %1.").arg(reglement.toInt());
    const QVariant annulation = session.scalar(
        QStringLiteral("select first 1 LG from CHEQUE_ANNULER where CODE_COMPTE = ? and NUMEROCHEQUE = ?"),
        {f.compte, f.numero});
    if (annulation.isValid())
        return cheque + QStringLiteral("est annulé (annulation N° %1).").arg(annulation.toInt());
    const QString etat = trimmed(session.scalar(
        QStringLiteral("select ETAT from CHEQUE where NUMEROCOMPTE = ? and NUMERO = ?"), {f.compte, f.numero}));
    if (!etat.isEmpty() && etat != IssueRules::valable)
        return cheque + QStringLiteral("est à l'état « %1 ».").arg(etat);
    return std::nullopt;
}

// The values the leaf carries while the line holds it: those of the payment.
IssueRules::ChequeValues valeurs(const Dataset &line)
{
    QSqlQuery payment = line.session().exec(QStringLiteral("select DATELE, IDENTITE from FRSREG where NREGLEMENT = ?"),
                                            {line.value(QStringLiteral("NREGLEMENT"))});
    payment.next();
    return {.date = payment.value(0).toDate(),
            .montant = line.value(QStringLiteral("MONTANT")).toDouble(),
            .libelle = QStringLiteral("Règl. %1").arg(trimmed(payment.value(1))).left(30),
            .echeance = line.value(QStringLiteral("ECHEANCE")).toDate()};
}

void rendre(const Session &session, const Feuille &f)
{
    if (f.nommee() && !IssueRules::emission(session, f.compte, f.numero))
        IssueRules::rendre(session, f.compte, f.numero, f.ligne);
}

// A line about to be stored: the leaf it named before is given back when it names
// another now, and the leaf it names is taken unless something else uses it. While no
// issue holds the leaf, the leaf carries the line's values.
void suivreFeuille(Dataset &line)
{
    const Session &session = line.session();
    const Feuille avant = line.state() == Dataset::State::Edit ? feuille(line, true) : Feuille{};
    Feuille maintenant = feuille(line, false);
    if (maintenant.nommee() && !dansUnCarnet(session, maintenant))
        maintenant.numero.clear(); // a cheque of no book of the company's: nothing to take
    if (avant == maintenant) {
        if (maintenant.nommee() && !IssueRules::emission(session, maintenant.compte, maintenant.numero))
            IssueRules::emettre(session, maintenant.compte, maintenant.numero, valeurs(line));
        return;
    }
    rendre(session, avant);
    if (!maintenant.nommee())
        return;
    if (const std::optional<QString> refus = usage(session, maintenant))
        throw StoreError(*refus);
    // Only a leaf still free: of two workstations taking it at once, the second's write
    // conflicts with the first's or finds it taken.
    const IssueRules::ChequeValues v = valeurs(line);
    QSqlQuery update =
        session.exec(QStringLiteral("update CHEQUE set ETAT = ?, DATELE = ?, MONTANT = ?, LIBELLE = ?, ECHEANCE = ?"
                                    " where NUMEROCOMPTE = ? and NUMERO = ? and (ETAT = ? or ETAT is null)"),
                     {IssueRules::enCirculation, dateOrNull(v.date), v.montant, v.libelle, dateOrNull(v.echeance),
                      maintenant.compte, maintenant.numero, IssueRules::valable});
    if (update.numRowsAffected() == 0)
        throw StoreError(QStringLiteral("Le chèque N° %1 du compte %2 n'est plus valable.")
                             .arg(maintenant.numero, maintenant.compte));
}

void rendreFeuille(Dataset &line)
{
    rendre(line.session(), feuille(line, false));
}

// A payment deleted from its list gives back the leaves of its lines; lines of a payment
// that no longer exists hold no leaf.
void rendreFeuillesDuReglement(Dataset &payment)
{
    const Session &session = payment.session();
    const QVariant numero = payment.value(QStringLiteral("NREGLEMENT"));
    QSqlQuery lines = session.exec(QStringLiteral("select COMPTE, NUMEROPIECE, LG from FRSREGDETAIL"
                                                  " where NREGLEMENT = ? and NATURE = ?"),
                                   {numero, EmissionFournisseur::cheque});
    std::vector<Feuille> feuilles;
    while (lines.next())
        feuilles.push_back({trimmed(lines.value(0)), trimmed(lines.value(1)), {numero, lines.value(2)}});
    lines.finish();
    for (const Feuille &f : feuilles)
        if (!f.compte.isEmpty())
            rendre(session, f);
}

// The issue that already records what the line stands for: the cheque's, or a bill of the
// same number on the account (one without a number is known by its amount and due date).
std::optional<int> existante(const Session &session, const EmissionFournisseur::Emission &e)
{
    if (e.nature == EmissionFournisseur::cheque) {
        const auto issue = IssueRules::emission(session, e.compte, e.numero);
        return issue ? std::optional<int>(issue->lg) : std::nullopt;
    }
    const QVariant lg =
        e.numero.isEmpty()
            ? session.scalar(QStringLiteral("select first 1 LG from EMISSION_EFFET where CODE_COMPTE = ?"
                                            " and abs(MONTANT - ?) < 0.0005 and ECHEANCE is not distinct from ?"),
                             {e.compte, e.montant, dateOrNull(e.echeance)})
            : session.scalar(QStringLiteral("select first 1 LG from EMISSION_EFFET where CODE_COMPTE = ?"
                                            " and NUMEROEFFET = ?"),
                             {e.compte, e.numero});
    return lg.isValid() ? std::optional<int>(lg.toInt()) : std::nullopt;
}

} // namespace

std::optional<EmissionFournisseur::Emission> EmissionFournisseur::aEmettre(const Session &session, int reglement,
                                                                           int lg)
{
    QSqlQuery line = session.exec(
        QStringLiteral("select D.NATURE, D.COMPTE, D.NUMEROPIECE, D.MONTANT, D.ECHEANCE, R.DATELE, R.IDENTITE,"
                       "       C.BANQUE, C.NUMERO_COMPTE,"
                       "       (select first 1 F.TYPEDEPENSE from FRSREGFACT A join FRSFACTURE F"
                       "          on F.NFACTURE = A.NFACTURE where A.NREGLEMENT = D.NREGLEMENT order by A.NFACTURE)"
                       "  from FRSREGDETAIL D join FRSREG R on R.NREGLEMENT = D.NREGLEMENT"
                       "  join COMPTE_BANCAIRE C on C.CODE_COMPTE = D.COMPTE"
                       " where D.NREGLEMENT = ? and D.LG = ?"),
        {reglement, lg});
    if (!line.next())
        return std::nullopt;
    const QString payee = trimmed(line.value(6));
    Emission e{.nature = trimmed(line.value(0)),
               .compte = trimmed(line.value(1)),
               .numero = trimmed(line.value(2)),
               .libelle = QStringLiteral("Règl. %1").arg(payee).left(30),
               .banque = trimmed(line.value(7)),
               .numeroCompte = trimmed(line.value(8)),
               .beneficiaire = payee,
               .typeDepense = line.value(9),
               .montant = line.value(3).toDouble(),
               .date = line.value(5).toDate(),
               .echeance = line.value(4).toDate()};
    line.finish();
    const bool aTirer =
        e.nature == cheque ? dansUnCarnet(session, {e.compte, e.numero, {}}) && !e.numero.isEmpty() : e.nature == effet;
    if (!aTirer || existante(session, e))
        return std::nullopt;
    return e;
}

int EmissionFournisseur::enregistrer(Session &session, const Emission &e)
{
    Session::Write write(session);
    const bool estCheque = e.nature == cheque;
    const QString table = estCheque ? QStringLiteral("EMISSION_CHEQUE") : QStringLiteral("EMISSION_EFFET");
    if (const std::optional<int> issue = existante(session, e))
        throw StoreError(estCheque ? IssueRules::dejaEmis(e.compte, e.numero, *issue)
                                   : QStringLiteral("L'effet %1 du compte %2 est déjà émis (émission N° %3).")
                                         .arg(e.numero, e.compte)
                                         .arg(*issue));
    // Numbered as the issue screens number: one past the highest, in this transaction.
    const int lg = session.scalar(QStringLiteral("select coalesce(max(LG), 0) + 1 from %1").arg(table)).toInt();
    if (estCheque) {
        session.exec(QStringLiteral("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT,"
                                    " NUMERO_CHEQUE, DATE_EMISSION, DATE_ECHEANCE, BANQUE, NCOMPTE, TYPEDEPENSE)"
                                    " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {lg, e.compte, e.libelle, e.montant, e.numero, e.date, dateOrNull(e.echeance), e.banque.left(20),
                      e.numeroCompte, e.typeDepense});
        IssueRules::emettre(session, e.compte, e.numero,
                            {.date = e.date, .montant = e.montant, .libelle = e.libelle, .echeance = e.echeance});
    } else {
        session.exec(QStringLiteral("insert into EMISSION_EFFET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT,"
                                    " DATE_EMISSION, BANQUE, NCOMPTE, ECHEANCE, NUMEROEFFET, TYPEDEPENSE, ALORDREDE)"
                                    " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {lg, e.compte, e.libelle, e.montant, e.date, e.banque.left(20), e.numeroCompte,
                      dateOrNull(e.echeance), e.numero.isEmpty() ? QVariant() : QVariant(e.numero.left(20)),
                      e.typeDepense, e.beneficiaire.left(40)});
    }
    write.commit();
    return lg;
}

void EmissionFournisseur::install(const FinanceDatasets &sets)
{
    Dataset &lines = sets[QStringLiteral("IFrsRegDETAIL")];
    lines.addRule(Dataset::Event::BeforePost, suivreFeuille);
    lines.addRule(Dataset::Event::BeforeDelete, rendreFeuille);
    sets[QStringLiteral("Ifrsreg")].addRule(Dataset::Event::BeforeDelete, rendreFeuillesDuReglement);
}
