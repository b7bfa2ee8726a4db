/*
 * Reads and archives JOURNAL, whose rows hold either an encoded CHANGEMENTS text or, with
 * operation E, a free event text. historique, lire and archiver all read rows through entrees.
 * entrees maps server accounts back to users' names and turns each change's before and after text
 * into typed values, using column types read from the system tables. historique also gathers the
 * entries of records that belong to the one asked for, through appartenances. archiver writes a
 * CSV file first, then deletes the archived rows in one transaction, and only when the count
 * matches.
 */
#include "Journal.h"

#include "ComptesServeur.h"
#include "Dataset.h"
#include "Session.h"
#include "StoreError.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <map>

namespace Journal {

namespace {

// The records that belong to another: their entries are part of its history. Their key
// begins with the first `parts` values of the other's key.
struct Appartenance {
    const char *table;
    const char *partie;
    int parts;
    const char *libelle; // how the history names one of them, before the rest of its key
};

// Each row gives the owner table, the part table, how many leading key values they share, and a
// label. A CLIENTREGDETAIL entry with key "12/3" shows in the history of CLIENTREG "12" as "Ligne
// 3".
const Appartenance appartenances[] = {
    {"CLIENTREG", "CLIENTREGDETAIL", 1, "Ligne"},
    {"CLIENTREG", "CLIENTREGFACT", 1, "Imputation facture"},
    {"CLIENTREG", "CLIENTREGIMPAYE", 1, "Régularisation"},
    {"FRSREG", "FRSREGDETAIL", 1, "Ligne"},
    {"FRSREG", "FRSREGFACT", 1, "Imputation facture"},
    {"VERSEMENTCHEQUE", "VERSEMENTCHEQUEDETAIL", 1, "Ligne"},
    {"VERSEMENTEFFET", "VERSEMENTEFFETDETAIL", 1, "Ligne"},
    {"CARNET_CHEQUE", "CHEQUE", 1, "Chèque"},
    {"UTILISATEUR", "UTILISATEURAUTORISATION", 1, "Droit"},
};

const QString colonnes = QStringLiteral("ID, MOMENT, PERSONNE, POSTE, NOMTABLE, CLE, OPERATION, CHANGEMENTS");

// Firebird's codes of the column types, as the journal's rules write them.
enum FieldType { Short = 7, Long = 8, Double = 27, Timestamp = 35 };

using Types = std::map<QString, std::map<QString, int>>; // table, column, type

// Only user tables are read, not views. A column missing from the map later gets type 0 and keeps
// its text.
Types types(Session &session)
{
    Types found;
    QSqlQuery query = session.exec(QStringLiteral(
        "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join rdb$relations r on r.rdb$relation_name = "
        "rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"));
    while (query.next())
        found[query.value(0).toString()][query.value(1).toString()] = query.value(2).toInt();
    return found;
}

// "13-DEC-2026" or "13-DEC-2026 14:05:06.0000", as the engine writes a date as text.
QDateTime moment(const QString &text)
{
    static const QStringList mois = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QStringList parts = text.split(u' ');
    const QStringList day = parts.value(0).split(u'-');
    // An unknown month gives indexOf -1, so month 0 and an invalid date. Only the first eight
    // characters of the time are read, so fractions of a second are dropped.
    const QDate date(day.value(2).toInt(), int(mois.indexOf(day.value(1))) + 1, day.value(0).toInt());
    const QTime time = parts.size() > 1 ? QTime::fromString(parts[1].left(8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    return QDateTime(date, time);
}

QVariant typed(int type, const QVariant &text)
{
    if (text.isNull())
        return text;
    switch (type) {
    case Short:
    case Long:
        return text.toString().toInt();
    case Double:
        return text.toString().toDouble();
    case Timestamp: {
        const QDateTime at = moment(text.toString());
        // A value at exactly midnight becomes a QDate; any other time becomes a QDateTime.
        return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
    }
    default:
        return text;
    }
}

// The users' names by their server account, for entries written on a server.
std::map<QString, QString> personnes(Session &session)
{
    std::map<QString, QString> found;
    QSqlQuery query = session.exec(QStringLiteral("select IDENTITE from UTILISATEUR"));
    while (query.next()) {
        const QString identite = query.value(0).toString().trimmed();
        // Keyed by the server account that ComptesServeur::nom gives each identity. When two
        // identities give the same account, emplace keeps the first.
        found.emplace(ComptesServeur::nom(identite), identite);
    }
    return found;
}

std::vector<Entree> entrees(Session &session, QSqlQuery &query)
{
    const Types byTable = types(session);
    const std::map<QString, QString> names = personnes(session);
    std::vector<Entree> all;
    while (query.next()) {
        Entree e{
            .id = query.value(0).toInt(),
            .moment = query.value(1).toDateTime(),
            .personne = query.value(2).toString(),
            .poste = query.value(3).toString(),
            .table = query.value(4).toString(),
            .cle = query.value(5).toString(),
            .operation = query.value(6).toString().front(),
        };
        if (const auto name = names.find(e.personne); name != names.end())
            e.personne = name->second;
        const QString text = query.value(7).toString();
        // Event entries keep their text as it is; all other entries are decoded into changes.
        if (e.operation == u'E') {
            e.evenement = text;
        } else {
            const auto columns = byTable.find(e.table);
            for (Changement c : decode(text)) {
                // A column unknown to the types read gets type 0, and its values stay as text.
                const int type = columns == byTable.end() ? 0 : columns->second.count(c.colonne) ? columns->second.at(c.colonne) : 0;
                c.avant = typed(type, c.avant);
                c.apres = typed(type, c.apres);
                e.changements << c;
            }
        }
        all.push_back(std::move(e));
    }
    return all;
}

QString champCsv(QString text)
{
    // A field is quoted only when it holds the separator, a quote or a line break, and inner
    // quotes are doubled: a"b gives "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString texte(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

} // namespace

QList<Changement> decode(const QString &text)
{
    // Works on code points, so the lengths written in the text count characters, not UTF-16 units.
    const QList<uint> codes = text.toUcs4();
    const std::u32string all(codes.begin(), codes.end());
    const qsizetype size = qsizetype(all.size());
    const auto fail = [&text] {
        throw StoreError(QStringLiteral("Entrée du journal illisible : %1").arg(text.left(80)));
    };
    qsizetype at = 0;
    // A value is "~" for null, or "length:text". "5:hello" gives "hello" and moves past it; a bad
    // or overrunning length throws.
    const auto value = [&]() -> QVariant {
        if (at < size && all[at] == u'~') {
            ++at;
            return {};
        }
        qsizetype colon = at;
        while (colon < size && all[colon] != u':')
            ++colon;
        bool ok = false;
        const qsizetype length = QString::fromUcs4(all.data() + at, qsizetype(colon - at)).toLongLong(&ok);
        if (!ok || length < 0 || colon + 1 + length > size)
            fail();
        at = colon + 1 + length;
        return QString::fromUcs4(all.data() + colon + 1, length);
    };
    QList<Changement> changes;
    // Each change is the column name, a blank, then the before and after values: "MONTANT
    // 3:1005:200.5" gives before "100" and after "200.5", and "LIBELLE ~4:Loyer" gives null, then
    // "Loyer".
    while (at < size) {
        qsizetype blank = at;
        while (blank < size && all[blank] != u' ')
            ++blank;
        // A name with no blank after it means the entry is cut short.
        if (blank == size)
            fail();
        Changement c{QString::fromUcs4(all.data() + at, qsizetype(blank - at)), {}, {}};
        at = blank + 1;
        c.avant = value();
        c.apres = value();
        changes << c;
    }
    return changes;
}

QString partie(const QString &table, const Entree &entry)
{
    for (const Appartenance &a : appartenances)
        if (table == QLatin1String(a.table) && entry.table == QLatin1String(a.partie))
            return QString::fromUtf8(a.libelle) + u' ' + entry.cle.section(u'/', a.parts);
    // The record's own entries get no label; entries of any other table show its name and full
    // key.
    return entry.table == table ? QString() : entry.table + u' ' + entry.cle;
}

QString cle(const Dataset &record)
{
    QStringList values;
    for (const QString &field : record.keyFields())
        values << record.value(field).toString().trimmed();
    // Key values are trimmed and joined by "/", the form that historique matches and splits.
    return values.join(u'/');
}

std::vector<Entree> historique(Session &session, const QString &table, const QString &cle)
{
    QString sql = QStringLiteral("select %1 from JOURNAL where NOMTABLE = ? and CLE = ?").arg(colonnes);
    QVariantList values{table, cle};
    for (const Appartenance &a : appartenances) {
        if (table != QLatin1String(a.table))
            continue;
        // Matches the owner's leading key values followed by a slash, so owner "12" matches "12/3"
        // but not "123/1".
        sql += QStringLiteral(" union all select %1 from JOURNAL where NOMTABLE = ? and CLE starting with ?").arg(colonnes);
        values << QString::fromLatin1(a.partie) << cle.split(u'/').mid(0, a.parts).join(u'/') + u'/';
    }
    // Sorted by the first column, ID, newest first.
    QSqlQuery query = session.exec(sql + QStringLiteral(" order by 1 desc"), values);
    return entrees(session, query);
}

std::vector<Entree> lire(Session &session, const Filtre &filtre)
{
    QString sql = QStringLiteral("select %1 from JOURNAL where MOMENT >= ? and MOMENT < ?").arg(colonnes);
    // The end day is included: the range runs up to the start of the following day.
    QVariantList values{filtre.du.startOfDay(), filtre.au.addDays(1).startOfDay()};
    const std::pair<const char *, QString> criteres[] = {
        {" and upper(PERSONNE) = upper(?)", filtre.personne.trimmed()},
        {" and NOMTABLE = upper(?)", filtre.table.trimmed()},
        {" and CLE = ?", filtre.cle.trimmed()},
    };
    for (const auto &[condition, value] : criteres) {
        if (value.isEmpty())
            continue;
        sql += QString::fromLatin1(condition);
        values << value;
    }
    QSqlQuery query = session.exec(sql + QStringLiteral(" order by ID"), values);
    std::vector<Entree> all = entrees(session, query);
    // A person is asked for by the name the clerks know: on a server, their account is another.
    if (!filtre.personne.isEmpty() && all.empty()) {
        const QString account = ComptesServeur::nom(filtre.personne);
        // Retried with the account name only when it differs from the name asked for, upper-cased.
        if (account != filtre.personne.trimmed().toUpper())
            return lire(session, {filtre.du, filtre.au, account, filtre.table, filtre.cle});
    }
    return all;
}

void evenement(Session &session, const QString &nom, const QString &texte)
{
    Session::Write write(session);
    // Written with a null key and operation E, in a write transaction of its own that commits at
    // once.
    session.exec(QStringLiteral("execute procedure JOURNALISER(null, ?, 'E', ?)"), {nom, texte});
    write.commit();
}

const QString silence =
    QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'JOURNAL_INITIALISATION', '1') from rdb$database");

void taireInitialisation(Session &session)
{
    // A USER_TRANSACTION context lasts only as long as the caller's transaction, so this must be
    // called inside the write that runs the initialisation.
    session.exec(silence).next();
}

int archiver(Session &session, const QDate &avant, const QString &fichier)
{
    QSqlQuery query = session.exec(
        QStringLiteral("select %1 from JOURNAL where MOMENT < ? order by ID").arg(colonnes), {avant.startOfDay()});
    const std::vector<Entree> moved = entrees(session, query);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial archive, and nothing is deleted.
    QSaveFile file(fichier);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2 ; rien n'a été archivé.")
                             .arg(fichier, file.errorString()));
    QStringList lines{QStringLiteral("ID;MOMENT;PERSONNE;POSTE;TABLE;CLE;OPERATION;CHAMP;AVANT;APRES")};
    for (const Entree &e : moved) {
        const QStringList head{QString::number(e.id), e.moment.toString(Qt::ISODate), e.personne, e.poste, e.table,
                               e.cle, QString(e.operation)};
        const auto line = [&](const QStringList &rest) {
            QStringList fields;
            for (const QString &f : head + rest)
                fields << champCsv(f);
            lines << fields.join(u';');
        };
        if (e.operation == u'E')
            line({QString(), QString(), e.evenement});
        for (const Changement &c : e.changements)
            line({c.colonne, texte(c.avant), texte(c.apres)});
    }
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        throw StoreError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2 ; rien n'a été archivé.")
                             .arg(fichier, file.errorString()));
    Session::Write write(session);
    // Set inside the delete's transaction, so it ends with that transaction.
    session.exec(QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'JOURNAL_ARCHIVAGE', '1') from rdb$database"))
        .next();
    // Bounded by the last ID read, so entries written after the read stay; when nothing was read,
    // the bound is ID <= 0.
    const QSqlQuery removed = session.exec(QStringLiteral("delete from JOURNAL where MOMENT < ? and ID <= ?"),
                                          {avant.startOfDay(), moved.empty() ? 0 : moved.back().id});
    // An entry of that time committed since it was read is in no file: nothing goes.
    if (removed.numRowsAffected() != int(moved.size()))
        throw StoreError(QStringLiteral("Le journal a reçu des entrées de cette période pendant l'archivage : rien "
                                        "n'a été retiré ; recommencez."));
    // The archiving event is recorded in the same transaction, so it commits only together with
    // the delete.
    session.exec(QStringLiteral("execute procedure JOURNALISER(null, ?, 'E', ?)"),
                 {QStringLiteral("Archivage du journal"),
                  QStringLiteral("%1 entrées antérieures au %2 archivées dans %3")
                      .arg(moved.size())
                      .arg(avant.toString(QStringLiteral("dd/MM/yyyy")), fichier)});
    write.commit();
    return int(moved.size());
}

} // namespace Journal
