#include "DataImport.h"

#include "Session.h"
#include "StoreError.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>
#include <QTextStream>

namespace {

std::vector<DataImport::Entry> build()
{
    const auto columns = [](const char *list) { return QString::fromLatin1(list).split(u' '); };
    return {
        {"Clients", "CLIENT",
         columns("CLIENT IDENTITE ADRESSE TELEPHONE TELEFAX CONTACTER ACTIVITE REPORT REPRESENTANT NOMREPRESENTANT "
                 "REGLEMENT REGSOLDEINITIAL DATEREPORT CLIENT1")},
        {"Fournisseurs", "FOURNIS",
         columns("FOURNIS IDENTITE ADRESSE TELEPHONE TELFAX CONTACTER FONCTION REPORT REGLEMENT DATEREPORT "
                 "REGSOLDEINITIAL")},
        {"Comptes", "COMPTE_BANCAIRE", columns("CODE_COMPTE BANQUE AGENCE NUMERO_COMPTE")},
        {"Carnet Cheque", "CARNET_CHEQUE", columns("CODE_COMPTE CHEQUE_DEBUT CHEQUE_FIN BANQUE NCOMPTE")},
        {"Cheques", "CHEQUE", columns("CODE_CARNET NUMERO LIBELLE CHOIX")},
        {"Caisses", "CAISSE", columns("LIBELLE")},
        {"Règlements Fournisseurs", "FRSREG",
         columns("NREGLEMENT DATELE TOTALREG TOTALREMISE FOURNIS IDENTITE ADRESSE REPORT MTREGSOLDE ENCOURS SOLDE "
                 "ECHEANCE IMPUTATION SOLDEINITIAL")},
        {"Factures Fournisseurs", "FRSFACTURE",
         columns("FOURNIS NFACTURE DATELE TOTAL IDENTITE ADRESSE REGLE IMPUTATION REFERENCE TYPEDEPENSE")},
        {"Règlements Clients", "CLIENTREG",
         columns("NREGLEMENT DATELE TOTALREG TOTALREMISE CLIENT IDENTITE ADRESSE REPORT MTREGSOLDE ENCOURS SOLDE "
                 "ECHEANCE IMPUTATION SOLDEINITIAL REPRESENTANT NOMREPRESENTANT")},
        {"Factures Clients", "CLIFACTURE",
         columns("CLIENT NFACTURE DATELE TOTAL IDENTITE ADRESSE REGLE IMPUTATION REPRESENTANT NOMREPRESENTANT "
                 "REFERENCE CLIENT1")},
        {"Versements Espece", "VERSEMENT",
         columns("LG CODE_COMPTE LIBBELLE_OPERATION MONTANT DATE_VERSEMENT DATE_VALEUR NUMERO_BORDEREAU "
                 "POINTAGE_IMPAYE BANQUE NCOMPTE")},
        {"Versements Chèques", "VERSEMENTCHEQUE",
         columns("LG CODECOMPTE BORDOREAU DATEJOURNE TOTAL DATEREG BANQUE NCOMPTE")},
        {"Détail Versements Chèques", "VERSEMENTCHEQUEDETAIL",
         columns("LGVERSEMENT LG TIREUR NOMTIREUR LIEU MONTANT LGREGLEMENT ECHEANCE POINTAGE_IMPAYE DATEVALEUR "
                 "NUMEROCHEQUE BANQUETIRE NUMEROREGLEMENT TITULAIREDUCHEQUE RIBTIRE")},
        {"Détails Règlements Fournisseurs ", "FRSREGDETAIL",
         columns("NREGLEMENT LG PIECE NATURE MONTANT REMISE ECHEANCE COMPTE DTVIREMENT NUMEROCOMPTE DATEREGIMPAYE "
                 "NUMEROPIECE NUMEROAVOIR DATEAVOIR")},
    };
}

// A file's text as the column takes it. Throws StoreError for a text that is no number
// or no date in such a column: the driver would otherwise store it as zero.
QVariant converted(const QString &text, const QString &column, QMetaType type)
{
    const QString value = text.trimmed();
    if (value.isEmpty() || value.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return QVariant(type);
    const bool number = type.id() == QMetaType::Int || type.id() == QMetaType::Double ||
                        type.id() == QMetaType::LongLong || type.id() == QMetaType::Short;
    if (number) {
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return 1;
        if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        // Spaces group thousands; a comma is the decimal point.
        bool ok = false;
        const double number = QString(value).remove(u' ').remove(QChar(0xA0)).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw StoreError(QStringLiteral("« %1 » n'est pas un nombre (colonne %2)").arg(value, column));
        return number;
    }
    if (type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime) {
        for (const char *format : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
            const QDate date = QDate::fromString(value, QString::fromLatin1(format));
            if (date.isValid())
                return date;
        }
        throw StoreError(
            QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa ou aaaa-mm-jj (colonne %2)").arg(value, column));
    }
    return text;
}

} // namespace

const std::vector<DataImport::Entry> &DataImport::entries()
{
    static const std::vector<Entry> all = build();
    return all;
}

const DataImport::Entry *DataImport::find(const QString &caption)
{
    for (const Entry &entry : entries())
        if (entry.caption.trimmed().compare(caption.trimmed(), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

DataImport::Mapping DataImport::mapByCaptions(const Entry &entry, const QStringList &captions)
{
    Mapping mapping;
    for (int i = 0; i < captions.size(); ++i)
        for (const QString &column : entry.columns)
            if (column.compare(captions[i].trimmed(), Qt::CaseInsensitive) == 0)
                mapping[column] = i;
    return mapping;
}

DataImport::Outcome DataImport::load(Session &session, const Entry &entry, const std::vector<QStringList> &rows,
                                     const Mapping &mapping, QTextStream &log,
                                     const std::function<void(int, int)> &progress)
{
    if (mapping.empty())
        throw StoreError(
            QStringLiteral("Aucune colonne du fichier ne correspond aux colonnes de %1.").arg(entry.table));
    const QSqlRecord record = session.database().record(entry.table);
    QStringList columns, marks;
    for (const auto &[column, index] : mapping) {
        columns << column;
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(entry.table, columns.join(u','), marks.join(u','));

    Outcome outcome;
    const int total = int(rows.size()) - 1;
    // Rows are committed by batches, each row behind a savepoint: a refused row is undone
    // alone, and a commit per row would make large files slow.
    constexpr int batch = 500;
    for (int first = 1; first < int(rows.size()); first += batch) {
        Session::Write write(session);
        for (int i = first; i < std::min(first + batch, int(rows.size())); ++i) {
            session.exec(QStringLiteral("SAVEPOINT LIGNE"));
            try {
                QVariantList values;
                for (const auto &[column, index] : mapping)
                    values << converted(rows[size_t(i)].value(index), column, record.field(column).metaType());
                session.exec(insert, values);
                ++outcome.loaded;
            } catch (const StoreError &error) {
                session.exec(QStringLiteral("ROLLBACK TO SAVEPOINT LIGNE"));
                ++outcome.refused;
                log << QStringLiteral("Ligne %1 : %2").arg(i + 1).arg(error.message().simplified()) << Qt::endl;
            }
            session.exec(QStringLiteral("RELEASE SAVEPOINT LIGNE"));
            if (progress)
                progress(i, total);
        }
        write.commit();
    }
    return outcome;
}

int DataImport::rowCount(Session &session, const Entry &entry)
{
    return session.scalar(QStringLiteral("select count(*) from ") + entry.table).toInt();
}

void DataImport::vider(Session &session, const Entry &entry)
{
    Session::Write write(session);
    session.exec(entry.emptying());
    write.commit();
}
