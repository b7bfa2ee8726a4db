/*
 * Times an account's reconciliation on a large database. `ecran` opens the "Pointage" screen
 * offscreen and sets its time beside the three queries it answers. `import` makes a CAMT.053
 * statement from the account's own operations and writes it to a temporary file. It then times,
 * each through `bestSeconds` over three runs: reading the file, fetching the operations over the
 * window the import uses, matching, and showing the import dialog. The sum of those steps is set
 * beside one bare query.
 */
#include "ReconciliationMeasure.h"

#include "Dataset.h"
#include "RapprochementReleve.h"
#include "ReleveFichier.h"
#include "ReleveImportDialog.h"
#include "ReportMeasure.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TFrmpointage.h"
#include "Timing.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace ReportMeasure;
using ReleveBancaire::Ligne;

namespace {

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The operations of the account as the import reads them, the engine alone.
const QString operationsSql = QStringLiteral(
    "select TYPEE, NREGLEMENT, LGDETAIL, DATELE, PIECE, NUMEROPIECE, DEBIT, CREDIT, DATEVALEUR, DATEPOINTAGE"
    " from RELEVE_COMPTE(?) where DATELE between ? and ? order by DATELE, TYPEE, NREGLEMENT, LGDETAIL");

// The bank's lines for the operations of `compte` from `du` to `au`: `lignes` of them, nine
// in ten an operation taken at even intervals, booked by the bank the day after with its
// value date the day after that, the others charges of the bank's own.
std::vector<Ligne> lignesBancaires(Session &session, const QString &compte, const QDate &du, const QDate &au,
                                   int lignes)
{
    const std::vector<ReleveBancaire::Operation> book = ReleveBancaire::operations(session, compte, du, au);
    // An account holding fewer operations gets a shorter statement.
    lignes = std::min(lignes, int(book.size()) * 10 / 9);
    // Every tenth line is left unmatched: 50 lines give 50 − 5 = 45 matched.
    const int matched = lignes - lignes / 10;
    if (matched == 0)
        throw StoreError(QStringLiteral("Compte %1 : aucune opération pour un relevé").arg(compte));
    std::vector<Ligne> bank;
    const double step = double(book.size()) / matched;
    for (int i = 0; i < lignes; ++i) {
        const int ordinal = i + 1;
        if (i % 10 == 9) {
            // Amounts no operation carries: a thousandth the generator never writes.
            const QDate date = bank.empty() ? du : bank.back().date;
            bank.push_back(
                Ligne::signee(ordinal, date, QStringLiteral("FRAIS BANCAIRES"), -(1.001 + i / 1000.0), date, {}));
            continue;
        }
        // `i - i / 10` counts only the matched lines before this one, so the index stays below
        // `book.size()`.
        const ReleveBancaire::Operation &o = book[size_t(double(i - i / 10) * step)];
        // The amount is signed debit minus credit, and the piece is uppercased.
        bank.push_back(Ligne::signee(ordinal, o.date.addDays(1), o.piece.toUpper(), o.debit - o.credit,
                                     o.date.addDays(2), o.numeroPiece));
    }
    return bank;
}

// Writes a minimal CAMT.053 document with one booked entry per line. The reference and label are
// escaped for XML, and an empty reference is written as NONREF.
QByteArray camt(const std::vector<Ligne> &lignes)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
                                 "<BkToCstmrStmt><Stmt><Id>1</Id>\n");
    for (const Ligne &l : lignes)
        xml += QStringLiteral("<Ntry><Amt Ccy=\"TND\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts>"
                              "<BookgDt><Dt>%3</Dt></BookgDt><ValDt><Dt>%4</Dt></ValDt>"
                              "<AcctSvcrRef>%5</AcctSvcrRef><AddtlNtryInf>%6</AddtlNtryInf></Ntry>\n")
                   .arg(QString::number(l.credit > 0 ? l.credit : l.debit, 'f', 3),
                        l.credit > 0 ? QStringLiteral("CRDT") : QStringLiteral("DBIT"), l.date.toString(Qt::ISODate),
                        l.valeur.toString(Qt::ISODate),
                        l.reference.isEmpty() ? QStringLiteral("NONREF") : l.reference.toHtmlEscaped(),
                        l.libelle.toHtmlEscaped());
    xml += QStringLiteral("</Stmt></BkToCstmrStmt>\n</Document>\n");
    return xml.toUtf8();
}

} // namespace

void ReconciliationMeasure::ecran(TDataFinance &finance, const QString &compte, const QDate &du, const QDate &au)
{
    int rows = 0, held = 0;
    double added = 0;
    // Building, showing and grabbing all happen inside the timed run, so painting the rows is
    // counted. The memory added is the largest seen over the runs.
    const double shown = bestSeconds(3, [&] {
        const double before = heldMegabytes();
        TFrmpointage screen(finance, compte, du, au);
        screen.resize(1200, 800);
        screen.show();
        screen.grab();
        rows = screen.lignes().rowCount();
        held = screen.lignes().heldRowCount();
        added = std::max(added, heldMegabytes() - before);
    });
    // The lines, the balance carried into the period, the book's and the confirmed balances.
    const double bare = bestSeconds(3, [&] {
        readAll(finance,
                QStringLiteral("select * from releve_compte(?) where datele between ? and ?"
                               " order by datele, typee, nreglement, lgdetail"),
                {compte, du, au});
        readAll(finance, QStringLiteral("select sum(debit-credit) from RELEVE_COMPTE(?) where datele < ?"),
                {compte, du});
        readAll(finance,
                QStringLiteral("select sum(case when datele <= ? then debit-credit else 0 end),"
                               " sum(case when datepointage is not null and datevaleur <= ? then debit-credit"
                               " else 0 end) from RELEVE_COMPTE(?)"),
                {au, au, compte});
    });
    // The ratio is the screen's time over the bare queries'.
    std::printf("\"Pointage du Relevé Bancaire\" of that account from %s to %s, %d rows (%d read): shown in %.3f s,"
                " +%.0f MB while open; bare queries: %.3f s; ratio %.2f\n",
                qPrintable(day(du)), qPrintable(day(au)), rows, held, shown, added, bare, shown / bare);
}

void ReconciliationMeasure::import(TDataFinance &finance, const QString &compte, const QDate &au, int lignes,
                                   int operations)
{
    Session &session = finance.session();
    // The import reads the operations from the reference's delay before the first line to
    // the ordinary delay after the last: the first line is dated so that they are `operations`.
    // An account holding fewer: all of them.
    const QDate from = session
                           .scalar(QStringLiteral("select coalesce((select first 1 skip ? DATELE from RELEVE_COMPTE(?)"
                                                  " where DATELE <= ? order by DATELE desc),"
                                                  " (select min(DATELE) from RELEVE_COMPTE(?))) from rdb$database"),
                                   {operations - 1, compte, au, compte})
                           .toDate();
    // The lines start the reference delay after `from`, so the import's window opens on `from`.
    // They end the ordinary delay plus one day before `au`, so the window closes before `au`.
    const std::vector<Ligne> bank =
        lignesBancaires(session, compte, from.addDays(RapprochementReleve::joursEcartReference),
                        au.addDays(-RapprochementReleve::joursEcart - 1), lignes);
    // The temporary folder and the file inside it are removed when the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("releve.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(camt(bank)) < 0)
        throw StoreError(QStringLiteral("Relevé non écrit : %1").arg(path));
    file.close();

    // As the import does it, each step timed on its own.
    std::vector<Ligne> read;
    // The file is reopened on each run, so every run reads it from the start.
    const double reading = bestSeconds(3, [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        read = ReleveFichier::lire(path, in.readAll())->lignes;
    });
    // The import's window: from the reference delay before the earliest line to the ordinary delay
    // after the latest.
    const auto [first, last] =
        std::minmax_element(read.begin(), read.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
    const QDate du = first->date.addDays(-RapprochementReleve::joursEcartReference),
                jusqua = last->date.addDays(RapprochementReleve::joursEcart);
    std::vector<ReleveBancaire::Operation> book;
    const double querying = bestSeconds(3, [&] { book = ReleveBancaire::operations(session, compte, du, jusqua); });
    const auto match = [&](size_t count) {
        // Builds a matching on the first `count` lines alone. Timing a quarter beside the whole
        // shows how the time grows with the lines.
        return bestSeconds(3, [&] { RapprochementReleve({read.begin(), read.begin() + std::ptrdiff_t(count)}, book); });
    };
    const double quarter = match(read.size() / 4), matching = match(read.size());
    // A matching kept outside the timing, both for the counts printed and for the dialog.
    const RapprochementReleve rapprochement(read, book);
    const double showing = bestSeconds(3, [&] {
        ReleveImportDialog dialog(finance, rapprochement);
        dialog.show();
        dialog.grab();
    });
    const double bare = bestSeconds(3, [&] { readAll(finance, operationsSql, {compte, du, jusqua}); });

    // The quarter's time is only for comparison and is not part of the import.
    const double import = reading + querying + matching + showing;
    std::printf("statement import of %zu lines (CAMT.053) against %zu operations of that account from %s to %s:"
                " %zu proposed, %zu to choose, %zu already reconciled, %zu without operation\n",
                read.size(), book.size(), qPrintable(day(du)), qPrintable(day(jusqua)),
                rapprochement.propositions().size(), rapprochement.ambigus().size(),
                rapprochement.dejaPointees().size(), rapprochement.lignesSansOperation().size());
    std::printf("  file read %.3f s, operations read %.3f s, matched %.3f s (%zu lines: %.3f s), screen shown %.3f s;"
                " whole import %.3f s; bare query: %.3f s; ratio %.2f\n",
                reading, querying, matching, read.size() / 4, quarter, showing, import, bare, import / bare);
}
