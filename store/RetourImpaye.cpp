/*
 * Finds the cheque or bill behind a deposit line, reads it with its customer, and records its
 * return as a customer payment holding one "Impayé" line. The two-entry sources table tells each
 * kind where its lines, deposits, return date and number are kept. lire gives the Instrument that
 * paiementExistant and enregistrer take. enregistrer runs paiementExistant itself inside its
 * write, so a caller need not check first.
 */
#include "RetourImpaye.h"

#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>

namespace {

// Where a deposited instrument and its return are kept.
struct Source {
    int typee, retourTypee;
    const char *lines, *deposits, *retour, *numero, *nature;
};

// Each entry pairs an instrument's statement kind with its return's kind; both lead to the same
// tables, so a return's kind reads the instrument it returns.
const Source sources[] = {
    {2, 9, "VERSEMENTCHEQUEDETAIL", "VERSEMENTCHEQUE", "DATEPREAVIS", "NUMEROCHEQUE", "Chèque"},
    {3, 10, "VERSEMENTEFFETDETAIL", "VERSEMENTEFFET", "DATERETOUR", "NUMEROEFFET", "Effet"},
};

// The first entry whose instrument kind or return kind equals typee, or null for any other kind;
// estInstrument and estRetour then tell which of the two matched.
const Source *source(int typee)
{
    for (const Source &s : sources)
        if (s.typee == typee || s.retourTypee == typee)
            return &s;
    return nullptr;
}

const QString impaye = QStringLiteral("Impayé");

} // namespace

bool RetourImpaye::estInstrument(int typee)
{
    const Source *s = source(typee);
    return s && s->typee == typee;
}

bool RetourImpaye::estRetour(int typee)
{
    const Source *s = source(typee);
    return s && s->retourTypee == typee;
}

std::optional<RetourImpaye::Instrument> RetourImpaye::lire(Session &session, int typee, const QVariantList &key)
{
    const Source *s = source(typee);
    // The key holds the deposit's LG then the line's LG, in the order of the two placeholders;
    // only the fixed names from sources are spliced into the text.
    if (!s || key.size() != 2)
        return std::nullopt;
    // The customer is the drawer recorded on the line, or else the one of the payment it came from.
    QSqlQuery line =
        session.exec(QStringLiteral("select coalesce(D.TIREUR, R.CLIENT), coalesce(C.IDENTITE, D.NOMTIREUR), D.%1,"
                                    "       D.BANQUETIRE, D.MONTANT, D.%2, V.CODECOMPTE, V.NCOMPTE, V.DATEJOURNE"
                                    "  from %3 D join %4 V on V.LG = D.LGVERSEMENT"
                                    "  left join CLIENTREG R on R.NREGLEMENT = D.NUMEROREGLEMENT"
                                    "  left join CLIENT C on C.CLIENT = coalesce(D.TIREUR, R.CLIENT)"
                                    " where D.LGVERSEMENT = ? and D.LG = ?")
                         .arg(QLatin1String(s->numero), QLatin1String(s->retour), QLatin1String(s->lines),
                              QLatin1String(s->deposits)),
                     key);
    // Columns by index: 0 customer, 1 name, 2 number, 3 bank, 4 amount, 5 return date, 6 account
    // code, 7 account number, 8 deposit date.
    if (!line.next() || line.value(0).isNull() || line.value(5).isNull())
        return std::nullopt;
    return Instrument{.nature = QString::fromUtf8(s->nature),
                      .client = line.value(0).toInt(),
                      .identite = line.value(1).toString().trimmed(),
                      .numero = line.value(2).toString().trimmed(),
                      .banque = line.value(3).toString().trimmed(),
                      .compte = line.value(6).toString().trimmed(),
                      .numeroCompte = line.value(7).toString().trimmed(),
                      .montant = line.value(4).toDouble(),
                      .versement = line.value(8).toDate(),
                      .retour = line.value(5).toDate()};
}

std::optional<int> RetourImpaye::paiementExistant(Session &session, const Instrument &instrument)
{
    // A line typed by hand may bear the deposit's date, or the return's if that was set earlier.
    const QDate depuis =
        instrument.versement.isValid() ? std::min(instrument.versement, instrument.retour) : instrument.retour;
    // Example: deposited on 10/03, with a return date of 05/03 set earlier: the search starts on
    // 05/03. A match needs the same customer and trimmed number and an amount within 0.0005; the
    // lowest payment number wins.
    const QVariant found =
        session.scalar(QStringLiteral("select first 1 R.NREGLEMENT from CLIENTREGDETAIL L"
                                      "  join CLIENTREG R on R.NREGLEMENT = L.NREGLEMENT"
                                      " where L.NATURE = ? and R.CLIENT = ? and coalesce(trim(L.NUMEROPIECE), '') = ?"
                                      "   and abs(coalesce(L.MOTANT, 0) - ?) < 0.0005 and R.DATELE >= ?"
                                      " order by R.NREGLEMENT"),
                       {impaye, instrument.client, instrument.numero, instrument.montant, depuis});
    return found.isNull() ? std::nullopt : std::optional<int>(found.toInt());
}

int RetourImpaye::enregistrer(Session &session, const Instrument &i)
{
    Session::Write write(session);
    // Checked inside the write, before any number is taken; a throw here or below leaves
    // write.commit() unreached.
    if (const std::optional<int> existant = paiementExistant(session, i))
        throw StoreError(QStringLiteral("La ligne « Impayé » de ce %1 est déjà enregistrée au règlement n° %2.")
                             .arg(i.nature.toLower())
                             .arg(*existant));
    // Numbered as the payment screen numbers: one past the highest, in this transaction.
    const int numero = session.scalar(QStringLiteral("select coalesce(max(NREGLEMENT), 0) + 1 from CLIENTREG")).toInt();
    // LG runs over the whole detail table, not per payment.
    const int lg = session.scalar(QStringLiteral("select coalesce(max(LG), 0) + 1 from CLIENTREGDETAIL")).toInt();
    QSqlQuery situation = session.exec(QStringLiteral("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONCLIENT(?, ?)"),
                                       {i.client, i.retour});
    // The customer's standing at the return date: by their positions in header, VSOLDE goes to
    // SOLDE, VENCOURS to ENCOURS and VECHEANCE to ECHEANCE.
    situation.next();
    const QVariantList header{
        numero,  i.retour, situation.value(1).toDouble(), situation.value(0).toDouble(), situation.value(2).toDouble(),
        i.client};
    // Releases the procedure's result before the inserts run on the same session.
    situation.finish();
    QSqlQuery insert = session.exec(
        QStringLiteral("insert into CLIENTREG (NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, CLIENT, IDENTITE, ADRESSE,"
                       " REPORT, MTREGSOLDE, ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL, REPRESENTANT,"
                       " NOMREPRESENTANT)"
                       " select ?, ?, 0, 0, CLIENT, IDENTITE, ADRESSE, 0, 0, ?, ?, ?, 0, 'N', REPRESENTANT,"
                       " NOMREPRESENTANT from CLIENT where CLIENT = ?"),
        header);
    // The row is copied from CLIENT, so a customer deleted since lire inserts nothing.
    if (insert.numRowsAffected() != 1)
        throw StoreError(QStringLiteral("Le client %1 n'existe plus.").arg(i.client));
    session.exec(QStringLiteral("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, COMPTE,"
                                " NUMEROPIECE, TITULAIRECHEQUE, BANQUE, LIBELLECOMPTE)"
                                " values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                 {numero, lg, libelle(i).left(40), impaye, i.montant, i.compte.left(6), i.numero.left(20),
                  i.identite.left(30), i.banque.left(30), i.numeroCompte.left(30)});
    // The amount the payment has to allocate, as the payment screen stores it.
    session.exec(QStringLiteral("update CLIENTREG set IMPUTATION = coalesce(REPORT, 0) + coalesce(TOTALREG, 0)"
                                " + coalesce(TOTALREMISE, 0) where NREGLEMENT = ?"),
                 {numero});
    write.commit();
    return numero;
}

QString RetourImpaye::libelle(const Instrument &i)
{
    // Without a bank the name is left out: "Effet n° 123 impayé".
    const QString tire = i.banque.isEmpty() ? i.nature : i.nature + QLatin1Char(' ') + i.banque;
    return QStringLiteral("%1 n° %2 impayé").arg(tire, i.numero);
}
