/*
 * Reads OFX, CAMT and MT940 statements into the same Lecture the CSV reader fills. format sniffs
 * the content and lire dispatches on it. Each reader signs amounts with debits negative, rounds
 * them to three decimals, and sets aside entries it cannot use together with a line number or
 * ordinal. OFX goes through libofx, whose transaction callback appends to the Lecture given as its
 * user pointer; CAMT is walked with QXmlStreamReader, gathering each Ntry's texts by path; MT940
 * is matched line by line with a regular expression. Every reader throws StoreError when no line
 * was read.
 */
#include "ReleveFichier.h"

#include "StoreError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <libofx/libofx.h>
#include <map>

using ReleveBancaire::Lecture;
using ReleveBancaire::Ligne;

namespace {

// libofx pairs each field with a validity flag; an invalid field gives an empty text.
QString text(const char *field, int valid)
{
    return valid ? QString::fromUtf8(field).simplified() : QString();
}

int transaction(const OfxTransactionData data, void *reading)
{
    auto *lecture = static_cast<Lecture *>(reading);
    // OFX entries carry no line number, so an ordinal counts the entries seen so far, read or set
    // aside: the third transaction is numbered 3.
    const int ordinal = int(lecture->lignes.size() + lecture->ecartees.size()) + 1;
    if (!data.amount_valid || !data.date_posted_valid) {
        lecture->ecartees.push_back({ordinal, QStringLiteral("opération sans date ou sans montant"), true});
        return 0;
    }
    const QString name = text(data.name, data.name_valid), memo = text(data.memo, data.memo_valid);
    // The memo is added only when it brings something new: name "CB SHOP" with memo "SHOP" stays
    // "CB SHOP", and an empty name gives the memo alone.
    const QString label = memo.isEmpty() || name.contains(memo) ? name : (name.isEmpty() ? memo : name + u' ' + memo);
    // A check number takes precedence over the reference number.
    const QString reference = data.check_number_valid ? text(data.check_number, 1)
                                                      : text(data.reference_number, data.reference_number_valid);
    // fromSecsSinceEpoch gives local time, so the day is the one in the local time zone.
    const auto day = [](time_t t) { return QDateTime::fromSecsSinceEpoch(qint64(t)).date(); };
    // Rounding to thousandths drops binary noise: 12.3450000001 becomes 12.345.
    const double amount = std::round(data.amount * 1000) / 1000;
    if (amount == 0) {
        lecture->ecartees.push_back({ordinal, QStringLiteral("de montant nul")});
        return 0;
    }
    lecture->lignes.push_back(Ligne::signee(ordinal, day(data.date_posted), label, amount,
                                            data.date_funds_available_valid ? day(data.date_funds_available) : QDate(),
                                            reference));
    return 0;
}

// An entry of a CAMT statement: the texts of its elements by their path under <Ntry>.
struct Entry {
    int line = 0;
    std::map<QString, QString> texts;

    // Paths are tried in the order given, and the first non-empty text wins.
    QString first(std::initializer_list<const char *> paths) const
    {
        for (const char *path : paths)
            if (const auto it = texts.find(QLatin1String(path)); it != texts.end() && !it->second.isEmpty())
                return it->second;
        return {};
    }
};

QDate isoDate(const QString &text)
{
    // left(10) keeps only the YYYY-MM-DD part of a date-time value.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

void add(Lecture &lecture, const Entry &e)
{
    // An entry without a status is accepted; any status other than BOOK is set aside as a line
    // without a movement.
    const QString status = e.first({"Sts", "Sts/Cd"});
    if (!status.isEmpty() && status != QLatin1String("BOOK")) {
        lecture.ecartees.push_back({e.line, QStringLiteral("non comptabilisée par la banque")});
        return;
    }
    // The booking date is preferred, and the value date stands in when it is missing.
    const QDate date = isoDate(e.first({"BookgDt/Dt", "BookgDt/DtTm", "ValDt/Dt", "ValDt/DtTm"}));
    bool ok = false;
    const double figure = e.first({"Amt"}).toDouble(&ok);
    const QString side = e.first({"CdtDbtInd"});
    if (!date.isValid() || !ok || (side != QLatin1String("CRDT") && side != QLatin1String("DBIT"))) {
        lecture.ecartees.push_back({e.line, QStringLiteral("écriture sans date, montant ou sens lisible"), true});
        return;
    }
    // A DBIT entry negates the unsigned figure, so debits come out negative like the other
    // readers'.
    const double amount = std::round((side == QLatin1String("DBIT") ? -figure : figure) * 1000) / 1000;
    QString reference = e.first({"AcctSvcrRef", "NtryDtls/TxDtls/Refs/AcctSvcrRef", "NtryDtls/TxDtls/Refs/EndToEndId",
                                 "NtryRef"});
    // These placeholder values stand for "no reference" and are cleared.
    if (reference == QLatin1String("NOTPROVIDED") || reference == QLatin1String("NONREF"))
        reference.clear();
    // The label comes from the first non-empty source: unstructured remittance text, then the
    // entry's and the transaction's additional information, then the party names, then the bank's
    // own transaction code.
    const QString label = e.first({"NtryDtls/TxDtls/RmtInf/Ustrd", "AddtlNtryInf", "NtryDtls/TxDtls/AddtlTxInf",
                                   "NtryDtls/TxDtls/RltdPties/Cdtr/Nm", "NtryDtls/TxDtls/RltdPties/Dbtr/Nm",
                                   "BkTxCd/Prtry/Cd"});
    lecture.lignes.push_back(Ligne::signee(e.line, date, label, amount,
                                           isoDate(e.first({"ValDt/Dt", "ValDt/DtTm"})), reference));
}

} // namespace

ReleveFichier::Format ReleveFichier::format(const QByteArray &content)
{
    // Only the first 4096 bytes are searched for markers, except that :61: is looked for across
    // the whole content. Anything unrecognised is treated as CSV.
    const QByteArray head = content.left(4096);
    if (head.contains("OFXHEADER") || head.contains("<OFX>"))
        return Format::Ofx;
    if (head.contains("urn:iso:std:iso:20022:tech:xsd:camt.05"))
        return Format::Camt;
    if (head.contains(":20:") && content.contains(":61:"))
        return Format::Mt940;
    return Format::Csv;
}

ReleveBancaire::Lecture ReleveFichier::lireOfx(const QString &path)
{
    // The library reports on the console; the reader's caller says what matters.
    for (int *messages : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg, &ofx_DEBUG3_msg,
                          &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg, &ofx_INFO_msg, &ofx_WARNING_msg,
                          &ofx_ERROR_msg})
        *messages = 0;
    Lecture lecture;
    // libofx_proc_file calls `transaction` synchronously, so the local `lecture` is still alive
    // when the callback writes to it.
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, transaction, &lecture);
    const int status = libofx_proc_file(context, QFile::encodeName(path).constData(), OFX);
    libofx_free_context(context);
    // A non-zero status is tolerated as long as some lines were read.
    if (status != 0 && lecture.lignes.empty())
        throw StoreError(QStringLiteral("Fichier OFX illisible : %1").arg(path));
    if (lecture.lignes.empty())
        throw StoreError(QStringLiteral("Le relevé ne contient aucun mouvement. %1").arg(lecture.resume()).trimmed());
    return lecture;
}

ReleveBancaire::Lecture ReleveFichier::lireCamt(const QByteArray &content)
{
    QXmlStreamReader xml(content);
    Lecture lecture;
    std::optional<Entry> entry;
    // Paths are relative to the entry: an EndToEndId element inside it is stored as
    // "NtryDtls/TxDtls/Refs/EndToEndId".
    QStringList path; // under <Ntry>
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Inside an entry, every start tag extends the path, a nested Ntry included, so only
            // the outer Ntry starts an entry.
            if (entry)
                path << xml.name().toString();
            else if (xml.name() == QLatin1String("Ntry"))
                entry = Entry{int(xml.lineNumber()), {}};
            break;
        case QXmlStreamReader::Characters:
            if (entry && !path.isEmpty() && !xml.isWhitespace()) {
                // Text split into several character events for the same element is joined with a
                // space.
                QString &value = entry->texts[path.join(u'/')];
                value = value.isEmpty() ? xml.text().toString().simplified()
                                        : value + u' ' + xml.text().toString().simplified();
            }
            break;
        case QXmlStreamReader::EndElement:
            // The end of a child pops its name. An end tag reached with an empty path inside an
            // entry closes the Ntry itself and hands it to add.
            if (!path.isEmpty())
                path.removeLast();
            else if (entry) {
                add(lecture, *entry);
                entry.reset();
            }
            break;
        default:
            break;
        }
    }
    // Entries read before the error are discarded along with the Lecture when this throws.
    if (xml.hasError())
        throw StoreError(QStringLiteral("Fichier CAMT.053 mal formé, ligne %1 : %2")
                             .arg(xml.lineNumber())
                             .arg(xml.errorString()));
    if (lecture.lignes.empty())
        throw StoreError(QStringLiteral("Le relevé ne contient aucun mouvement. %1").arg(lecture.resume()).trimmed());
    return lecture;
}

ReleveBancaire::Lecture ReleveFichier::lireMt940(const QByteArray &content)
{
    // :61: value date YYMMDD, booking date MMDD, side (R for a reversal), amount, type,
    // then the references; the label follows in :86:, over as many lines as it takes.
    static const QRegularExpression movement(
        QStringLiteral(R"(^:61:(\d{2})(\d{2})(\d{2})(\d{2})?(\d{2})?(RC|RD|C|D)[A-Z]?(\d+,\d*)\w{4}([^/]*)(?://(.*))?)"));
    static const QRegularExpression tag(QStringLiteral(R"(^:\d\d[A-Z]?:)"));
    Lecture lecture;
    // Each line's number is its index + 1. A trailing carriage return is removed before matching
    // by trimmed().
    const QStringList lines = QString::fromLatin1(content).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const auto m = movement.match(lines[i].trimmed());
        if (!m.hasMatch()) {
            // Only lines that begin with ":61:" are reported as unreadable; any other unmatched
            // line is skipped without a record.
            if (lines[i].startsWith(QLatin1String(":61:")))
                lecture.ecartees.push_back({i + 1, QStringLiteral("mouvement :61: illisible"), true});
            continue;
        }
        // The two-digit year is taken as 2000 + YY.
        const QDate valeur(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        QDate date = valeur;
        if (!m.captured(4).isEmpty()) {
            // The booking date carries no year: the value date's, or the one next to it.
            date = QDate(valeur.year(), m.captured(4).toInt(), m.captured(5).toInt());
            // A booking date more than 180 days from the value date is moved into the neighbouring
            // year. For example, a booking on 1231 with a value date in the first days of a year
            // is moved back one year.
            if (date.isValid() && date.daysTo(valeur) > 180)
                date = date.addYears(1);
            else if (date.isValid() && valeur.daysTo(date) > 180)
                date = date.addYears(-1);
        }
        const QString side = m.captured(6);
        const double figure = QString(m.captured(7)).replace(u',', u'.').toDouble();
        // A reversal of a credit (RC) counts as a debit, and a reversal of a debit (RD) as a
        // credit.
        const bool debit = side == QLatin1String("D") || side == QLatin1String("RC");
        QStringList label;
        // The label gathers every line up to the next :61: or any other tag. The ":86:" prefix is
        // stripped, and untagged continuation lines are kept.
        for (int j = i + 1; j < lines.size() && !lines[j].startsWith(QLatin1String(":61:")); ++j) {
            if (tag.match(lines[j]).hasMatch() && !lines[j].startsWith(QLatin1String(":86:")))
                break;
            label << lines[j].mid(lines[j].startsWith(QLatin1String(":86:")) ? 4 : 0).trimmed();
        }
        // The text after "//" is preferred, and the text before it stands in when that is blank.
        QString reference = m.captured(9).trimmed().isEmpty() ? m.captured(8).trimmed() : m.captured(9).trimmed();
        if (reference == QLatin1String("NONREF"))
            reference.clear();
        // The dates are checked only after the reference is taken; an invalid date sets the
        // movement aside as unreadable.
        if (!date.isValid() || !valeur.isValid()) {
            lecture.ecartees.push_back({i + 1, QStringLiteral("date illisible"), true});
            continue;
        }
        // German banks structure it: a business code, then fields marked ?20, ?21...
        static const QRegularExpression code(QStringLiteral(R"(^\d{3}(?=\?))")), field(QStringLiteral(R"(\?\d\d)"));
        // A leading three-digit code before '?' is removed, and every ?NN marker becomes a space:
        // "166?20RENT?21MAY" gives "RENT MAY".
        const QString text = label.join(u' ').remove(code).replace(field, QStringLiteral(" ")).simplified();
        lecture.lignes.push_back(Ligne::signee(i + 1, date, text,
                                               std::round((debit ? -figure : figure) * 1000) / 1000, valeur, reference));
    }
    if (lecture.lignes.empty())
        throw StoreError(QStringLiteral("Le relevé ne contient aucun mouvement. %1").arg(lecture.resume()).trimmed());
    return lecture;
}

std::optional<ReleveBancaire::Lecture> ReleveFichier::lire(const QString &path, const QByteArray &content)
{
    switch (format(content)) {
    case Format::Ofx:
        // OFX is read again from the path by libofx, not from `content`.
        return lireOfx(path);
    case Format::Camt:
        return lireCamt(content);
    case Format::Mt940:
        return lireMt940(content);
    case Format::Csv:
        break;
    }
    // Returning nothing here tells the caller to read the file as CSV.
    return std::nullopt;
}

QString ReleveFichier::filtre()
{
    return QStringLiteral("Relevés bancaires (*.csv *.txt *.ofx *.qfx *.xml *.053 *.sta *.mt940);;Tous les fichiers (*)");
}
