/*
 * Describes, for each TYPEE of a statement line, the table holding its operation, the key that
 * reaches its row, and a dialog of read-only fields followed by the editable reconciliation dates,
 * and writes those dates back. The table of kinds is built once, on first use, and handed out by
 * reference, so the pointers kind() returns stay valid. selectSql() and key() must agree: the
 * select binds :k0, :k1 in the order of Kind::keys, and key() returns the values in that same
 * order. ecrire() updates only the kind's date columns, then sets or clears DATEPOINTAGE, both
 * inside one write.
 */
#include "Pointage.h"

#include "Clock.h"
#include "RetourImpaye.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The account code and number, as the dialogs show the operation's account.
const QString compteAffiche = QStringLiteral("COMPTE_NUMERO");

// Every field built here is marked read-only; the dates that pointage() appends leave readOnly
// unset.
EditField shown(const char *label, const char *field, ValueKind kind = ValueKind::Text)
{
    return {.label = QString::fromUtf8(label), .field = QString::fromLatin1(field), .kind = kind, .readOnly = true};
}

// Defaults to the operation's own number, LG; the lines of a deposit pass LGVERSEMENT for the
// deposit's number.
EditField numero(const char *label = "Numéro", const char *field = "LG")
{
    return shown(label, field, ValueKind::Integer);
}

EditField montant()
{
    return shown("Montant", "MONTANT", ValueKind::Money);
}

EditField date(const char *label, const char *field)
{
    return shown(label, field, ValueKind::Date);
}

// Built directly because its field is the computed COMPTE_NUMERO, which PointageDialog adds only
// when the kind names an account field.
const EditField compte{.label = QStringLiteral("Code Compte"), .field = compteAffiche, .readOnly = true};
const EditField banque = shown("Banque", "BANQUE");
const EditField ncompte = shown("N°Compte", "NCOMPTE");

// The dates the user sets: the single value date, or the three dates grouped as "Pointage".
QList<EditField> pointage(const QStringList &columns, const QStringList &labels, bool grouped)
{
    // labels must hold at least as many entries as columns, since each label is taken at its
    // column's position.
    QList<EditField> fields;
    for (qsizetype i = 0; i < columns.size(); ++i)
        fields.append({.label = labels[i],
                       .field = columns[i],
                       .kind = ValueKind::Date,
                       .group = grouped ? QStringLiteral("Pointage") : QString()});
    return fields;
}

// A kind keyed by LG alone, whose only editable date is its value date, placed after the read-only
// fields; its dialog cancels with "Annuler".
Pointage::Kind simple(int typee, const char *table, const char *name, const char *caption, QString accountField,
                      QString dateValeur, QList<EditField> fields)
{
    fields += pointage({dateValeur}, {QStringLiteral("Date Valeur")}, false);
    return {typee,
            QString::fromLatin1(table),
            {QStringLiteral("LG")},
            std::move(accountField),
            {dateValeur},
            {.name = QString::fromLatin1(name),
             .caption = QString::fromUtf8(caption),
             .fields = fields,
             .cancelCaption = QStringLiteral("Annuler")}};
}

// A cheque or a bill: its value date, the date of the unpaid notice or of the return,
// and the date of regularisation.
Pointage::Kind instrument(int typee, const char *table, QStringList keys, const char *name, const char *caption,
                          QString accountField, const char *retour, QList<EditField> fields, const char *cancel)
{
    // The second date is the notice date for cheques and the return date for bills; its caption
    // follows the column, so DATERETOUR reads "Date Retour" and any other column "Date Préavis".
    const QString preavis = QString::fromLatin1(retour);
    const QStringList dates{QStringLiteral("DATEVALEUR"), preavis, QStringLiteral("DATEREGULARISATION")};
    fields += pointage(
        dates,
        {QStringLiteral("Date Valeur"),
         preavis == QLatin1String("DATERETOUR") ? QStringLiteral("Date Retour") : QStringLiteral("Date Préavis"),
         QStringLiteral("Date Régularisation")},
        true);
    // dates keeps DATEVALEUR first and the notice or return date second; confirmingDates() and
    // PointageDialog::accept() depend on those positions.
    return {typee,
            QString::fromLatin1(table),
            std::move(keys),
            std::move(accountField),
            dates,
            {.name = QString::fromLatin1(name),
             .caption = QString::fromUtf8(caption),
             .fields = fields,
             .cancelCaption = QString::fromLatin1(cancel)}};
}

// Built on the first call; each TYPEE from 1 to 8 appears once, so kind() finds at most one entry.
const std::vector<Pointage::Kind> &kinds()
{
    static const QString codeCompte = QStringLiteral("CODE_COMPTE");
    static const QStringList lg{QStringLiteral("LG")}, ligne{QStringLiteral("LGVERSEMENT"), QStringLiteral("LG")};
    // The deposit details, 2 and 3, are keyed by LGVERSEMENT and LG and pass no account field, so
    // their dialogs carry no account code; the others read the code from CODE_COMPTE, or from
    // COMPTE for transfers.
    static const std::vector<Pointage::Kind> all{
        simple(1, "VERSEMENT", "TFrmpointageVersement", "Pointage Versement Espèce", codeCompte, "DATE_VALEUR",
               {numero(), compte, banque, ncompte, date("Date", "DATE_VERSEMENT"),
                shown("Libéllé", "LIBBELLE_OPERATION"), montant(), shown("Numéro bordoreau", "NUMERO_BORDEREAU")}),
        instrument(2, "VERSEMENTCHEQUEDETAIL", ligne, "TFrmpointageVersementcheque", "Pointage Versement Chèque", {},
                   "DATEPREAVIS",
                   {numero("Numéro Versement", "LGVERSEMENT"), numero("Numéro Ligne"),
                    shown("Titulaire du Chèque", "TITULAIREDUCHEQUE"), shown("Banque Tirée", "BANQUETIRE"),
                    shown("RIB Tiré", "RIBTIRE"), shown("N°Chèque", "NUMEROCHEQUE"), date("Echéance", "ECHEANCE"),
                    montant()},
                   "Fermer"),
        instrument(3, "VERSEMENTEFFETDETAIL", ligne, "TFrmpointageVersementeffet", "Pointage Versement Effet", {},
                   "DATERETOUR",
                   {numero("Numéro Versement", "LGVERSEMENT"), numero("Numéro Ligne"),
                    shown("Titulaire de l'effet", "NOMTIREUR"), shown("Banque Tirée", "BANQUETIRE"),
                    shown("Lieu", "LIEU"), date("Echéance", "ECHEANCE"), montant()},
                   "Fermer"),
        simple(4, "IMPUTATION_FRAIS", "TFrmpointageimputationfrais", "Pointage Imputation Frais Bancaires", codeCompte,
               "DATE_VALEUR",
               {numero(), compte, banque, ncompte, date("Date", "DATE_IMPUTATION"),
                shown("Libéllé", "LIBELLE_OPERATION"), montant()}),
        instrument(5, "EMISSION_CHEQUE", lg, "TFrmpointageemissioncheque", "Pointage Emission Chéque", codeCompte,
                   "DATEPREAVIS",
                   {numero(), numero("Numéro Engagement", "NUMENGAGEMENT"), compte, banque, ncompte,
                    shown("N°Cheque", "NUMERO_CHEQUE"), date("Date", "DATE_EMISSION"),
                    date("Echéance", "DATE_ECHEANCE"), montant(), shown("Libéllé", "LIBELLE_OPERATION")},
                   "Annuler"),
        instrument(6, "EMISSION_EFFET", lg, "Tfrmpointageemissioneffet", "Pointage Emission Effet", codeCompte,
                   "DATERETOUR",
                   {numero(), numero("Numéro Engagement", "NUMENGAGEMENT"), compte, banque, ncompte,
                    date("Date", "DATE_EMISSION"), shown("Lieu", "LIEU"), date("Echéance", "ECHEANCE"),
                    shown("Numéro Effet", "NUMEROEFFET"), shown("A l'Ordre de", "ALORDREDE"), montant(),
                    shown("Libéllé", "LIBELLE_OPERATION")},
                   "Annuler"),
        simple(7, "RETRET", "TFrmpointageretret", "Pointage Retret espèce", codeCompte, "DATE_VALEUR",
               {numero(), compte, banque, ncompte, date("Date", "DATE_RETRET"), shown("Libéllé", "LIBELLE_OPERATION"),
                montant()}),
        // Transfers are lines of the statement like the others: their value date too.
        simple(8, "VIREMENT", "TFrmpointageVirement", "Pointage Virement", QStringLiteral("COMPTE"), "DATEVALEUR",
               {numero(), compte, banque, shown("N°Compte", "NUMEROCOMPTE"), date("Date", "DATELE"),
                shown("Libéllé", "LIBELLE"), shown("Numéro Bordereau", "NUMEROPIECE"), montant()}),
    };
    return all;
}

QString keyCondition(const Pointage::Kind &kind)
{
    // For the keys LGVERSEMENT and LG this gives "LGVERSEMENT = :k0 and LG = :k1", the parameter
    // names PointageDialog binds.
    QStringList conditions;
    for (qsizetype i = 0; i < kind.keys.size(); ++i)
        conditions << QStringLiteral("%1 = :k%2").arg(kind.keys[i]).arg(i);
    return conditions.join(QStringLiteral(" and "));
}

// The dates by which the bank confirms an operation: its value date, and for a deposited
// customer instrument its notice or return date as well.
QStringList confirmingDates(const Pointage::Kind &kind)
{
    // The value and notice or return dates when RetourImpaye::estInstrument accepts the TYPEE,
    // otherwise the value date alone; the regularisation date never confirms.
    return kind.dates.mid(0, RetourImpaye::estInstrument(kind.typee) ? 2 : 1);
}

} // namespace

const Pointage::Kind *Pointage::kind(int typee)
{
    // The pointer returned points into the static table.
    for (const Kind &k : kinds())
        if (k.typee == typee)
            return &k;
    return nullptr;
}

QVariantList Pointage::key(const Kind &kind, const QVariant &nreglement, const QVariant &lgdetail)
{
    // Only the number of keys decides: for a kind keyed by LG alone, lgdetail is dropped.
    return kind.keys.size() == 2 ? QVariantList{nreglement, lgdetail} : QVariantList{nreglement};
}

QString Pointage::selectSql(const Kind &kind)
{
    // Table and column names are spliced in from the Kind; only the key values are bound.
    return QStringLiteral("select * from %1 where %2").arg(kind.table, keyCondition(kind));
}

void Pointage::ecrire(Session &session, const Kind &kind, const QVariantList &key, const QVariantMap &dates)
{
    QStringList set;
    QVariantList values;
    // Each column must be one of the kind's dates, so no other column can be written through here;
    // a null or invalid date is written as a typed null date, which clears it.
    for (auto it = dates.begin(); it != dates.end(); ++it) {
        if (!kind.dates.contains(it.key()))
            throw StoreError(QStringLiteral("%1 n'est pas une date de pointage.").arg(it.key()));
        set << it.key() + QStringLiteral(" = ?");
        values << (it.value().toDate().isValid() ? it.value() : QVariant(QMetaType(QMetaType::QDate)));
    }
    QStringList where;
    for (const QString &column : kind.keys)
        where << column + QStringLiteral(" = ?");
    const QString row = where.join(QStringLiteral(" and "));
    Session::Write write(session);
    // Positional values: the dates first, then the key, the order of the placeholders in the
    // statement.
    QSqlQuery update = session.exec(
        QStringLiteral("update %1 set %2 where %3").arg(kind.table, set.join(QStringLiteral(", ")), row), values + key);
    // Anything but exactly one affected row is refused, before DATEPOINTAGE is touched and before
    // the write is committed.
    if (update.numRowsAffected() != 1)
        throw StoreError(QStringLiteral("L'opération n'existe plus : elle a été supprimée entre-temps."));
    // The bank confirms the operation by its value date. A deposited instrument's notice of
    // return confirms it too, credited or not: the deposit and its return are one mark, which
    // the bank's statement nets to nothing. Clearing the dates withdraws it.
    const QStringList confirming = confirmingDates(kind);
    // DATEPOINTAGE is touched only when a confirming date is among those written, so writing the
    // regularisation date alone leaves it as it was. The appended null keeps coalesce valid with
    // one column: a cheque gives coalesce(DATEVALEUR,DATEPREAVIS,null), which is null only when
    // both are empty, clearing the mark; otherwise the mark becomes today.
    if (std::any_of(confirming.begin(), confirming.end(), [&](const QString &c) { return dates.contains(c); }))
        session.exec(QStringLiteral("update %1 set DATEPOINTAGE = case when coalesce(%2) is null then null else cast(? as date) end"
                                    " where %3")
                         .arg(kind.table, (confirming + QStringList{QStringLiteral("null")}).join(u','), row),
                     QVariantList{Clock::today()} + key);
    // Both updates are committed together.
    write.commit();
}
