/*
 * Tests two printed reports on a database holding a BIAT and an STB account. CarnetEtat prints the
 * state of one cheque book. EngagementsComptes prints a forecast of each account's commitments
 * over a period. Each test seeds rows, builds a report and looks for lines, with fields joined by
 * '|', whose figures are worked out by hand in the comments. The cheque helper numbers issues from
 * lg, which init resets, so each test's issues start at 1.
 */
#include "CarnetEtat.h"
#include "EngagementsComptes.h"
#include "ReportTesting.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QTest>

// The state of a cheque book and the commitments forecast per account, on small accounts
// whose figures are worked out by hand.
class TestBankStates : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Last issue number used; cheque pre-increments it.
    int lg = 0;

    static QDate d(int month, int day) { return QDate(2026, month, day); }

    // `debite`: the day the bank debited it, as its statement confirmed.
    void cheque(const QDate &emis, const QDate &echeance, double montant, const QString &numero,
                const QVariant &debite = {})
    {
        // The debit day fills both DATEVALEUR and DATEPOINTAGE. Left empty, the cheque still
        // counts as owed by the bank.
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE,"
                   " DATE_EMISSION, DATE_ECHEANCE, DATEVALEUR, DATEPOINTAGE) values (?, 'BIAT', ?, ?, ?, ?, ?, ?, ?)",
                   {++lg, "Fournisseur " + numero, montant, numero, emis, echeance, debite, debite});
    }

    static QStringList printed(const PreparedReport &report) { return ReportTesting::printedLines(report); }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        lg = 0;
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        // STB has no operations, so the forecast prints it with nothing available.
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 201')");
    }
    void cleanup() { base.reset(); }

    void chequeBookListsEveryLeafAndCountsItsStates()
    {
        // Book 7 runs from 0000998 to 0001001, which crosses a thousand, so text order and number
        // order differ.
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN, BANQUE, NCOMPTE, DATELE)"
                   " values (7, 'BIAT', '0000998', '0001001', 'BIAT', '08 006', ?)",
                   {d(1, 2)});
        // Leaves are inserted out of order and without leading zeros; as text, "1000" would sort
        // before "998".
        const char *leaves[][2] = {{"1000", "En circulation"}, {"998", "Valable"}, {"1001", "Annulé"}, {"999", "Valable"}};
        for (const auto &[numero, etat] : leaves)
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 7, ?, ?)",
                       {numero, etat});
        // Only leaf 1000 carries a label, an amount and dates; the others print their number and
        // state alone.
        base->exec("update CHEQUE set LIBELLE = 'Loyer', MONTANT = 1800, DATELE = ?, ECHEANCE = ? where NUMERO = '1000'",
                   {d(1, 5), d(1, 31)});

        const QStringList lines = printed(CarnetEtat::build(base->module(), {.compte = "BIAT", .numero = 7}));
        const QString all = lines.join('\n');
        QVERIFY2(lines.contains("Carnet N° 7 : chèques 0000998 à 0001001, du 02/01/2026"), qPrintable(all));
        // In number order, not text order.
        QVERIFY(all.indexOf("998|Valable") < all.indexOf("999|Valable"));
        QVERIFY(all.indexOf("999|Valable") < all.indexOf("1000|En circulation"));
        // Amounts print with a thousands separator and three decimals.
        QVERIFY(lines.contains("1000|En circulation|Loyer|05/01/2026|31/01/2026|1,800.000"));
        // Counts per state: two Valable and one of each other state, four leaves in all.
        QVERIFY(lines.contains("Annulé : 1"));
        QVERIFY(lines.contains("En circulation : 1"));
        QVERIFY(lines.contains("Valable : 2"));
        QVERIFY(lines.contains("Nombre de chèques : 4"));

        // Asking for a book that does not exist, with no account given, throws StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, CarnetEtat::build(base->module(), {.numero = 8}));
    }

    void forecastRunsEachAccountDownItsDueDates()
    {
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, MONTANT, DATE_VERSEMENT) values (1, 'BIAT', 1000, ?)",
                   {d(1, 10)});
        // The 300 authorisation covers the whole year; an overdraft within it is marked
        // "Découvert".
        base->exec("insert into AUTORISATION (LG, COMPTE, DATE_AUTORISATION, MONTANT_AUTORISE, DATE_ECHEANCE)"
                   " values (1, 'BIAT', ?, 300, ?)",
                   {d(1, 1), d(12, 31)});
        cheque(d(1, 5), d(2, 15), 150, "4");
        cheque(d(1, 15), d(2, 10), 600, "1");
        // Falls due on 15 March, after the period ends on 28 February, so it is left out.
        cheque(d(1, 18), d(3, 15), 200, "3");           // falls due after the period
        cheque(d(1, 20), d(1, 25), 100, "2", d(1, 26)); // debited by the bank
        cheque(d(2, 10), d(2, 25), 200, "5");           // issued within the period
        // The first day's operations are in the money available at the start.
        cheque(d(2, 1), d(2, 12), 70, "6");
        base->exec("insert into RETRET (LG, CODE_COMPTE, MONTANT, DATE_RETRET) values (1, 'BIAT', 50, ?)", {d(2, 1)});
        // A value date the bank has not confirmed leaves the cheque owed.
        cheque(d(1, 6), d(2, 14), 30, "7");
        base->exec("update EMISSION_CHEQUE set DATEVALEUR = ? where NUMERO_CHEQUE = '7'", {d(1, 6)});
        base->exec("insert into EMISSION_EFFET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_EMISSION, ECHEANCE,"
                   " NUMEROEFFET) values (1, 'BIAT', 'Fournisseur effet', 300, ?, ?, 'EF-1')",
                   {d(2, 5), d(2, 20)});

        // The forecast runs from 1 to 28 February over every account.
        const QStringList lines =
            printed(EngagementsComptes::build(base->module(), {.du = d(2, 1), .au = d(2, 28)}));
        const QString all = lines.join('\n');
        // Booked up to the first day: 1 000 − 150 − 600 − 200 − 100 − 70 − 50 − 30 = −200; with
        // the cheques issued by then and not yet debited (150 + 600 + 200 + 70 + 30): 850.
        const QStringList expected{
            "BIAT|01/02/2026|Disponible|850.000",
            "BIAT|10/02/2026|Chèque 1|Fournisseur 1|600.000|250.000",
            "BIAT|12/02/2026|Chèque 6|Fournisseur 6|70.000|180.000",
            "BIAT|14/02/2026|Chèque 7|Fournisseur 7|30.000|150.000",
            "BIAT|15/02/2026|Chèque 4|Fournisseur 4|150.000|0.000",
            "BIAT|20/02/2026|Effet EF-1|Fournisseur effet|300.000|-300.000|Découvert",
            "BIAT|25/02/2026|Chèque 5|Fournisseur 5|200.000|-500.000|Hors autorisation",
            "STB|01/02/2026|Disponible|0.000",
        };
        // Each expected line must appear after the previous one, so their order is checked as
        // well.
        int from = 0;
        for (const QString &line : expected) {
            const int at = lines.indexOf(line, from);
            QVERIFY2(at >= 0, qPrintable(line + "\n--\n" + all));
            from = at + 1;
        }
        QVERIFY(!all.contains("Fournisseur 3"));
        QVERIFY(!all.contains("Fournisseur 2"));
        // 600 + 70 + 30 + 150 + 300 + 200 = 1,350, the outflows falling due in the period.
        QVERIFY(all.contains("Total des engagements|1,350.000"));
        // One account named: that account alone.
        const QString one =
            printed(EngagementsComptes::build(base->module(), {.compte = "BIAT", .du = d(2, 1), .au = d(2, 28)}))
                .join('\n');
        QVERIFY2(one.contains("BIAT|01/02/2026|Disponible|850.000") && !one.contains("STB|"), qPrintable(one));

        // Without an authorisation, below zero is only negative.
        base->exec("delete from AUTORISATION");
        // Without an authorisation, the same −300 is marked "Solde négatif" instead of
        // "Découvert".
        QVERIFY(printed(EngagementsComptes::build(base->module(), {.du = d(2, 1), .au = d(2, 28)}))
                    .contains("BIAT|20/02/2026|Effet EF-1|Fournisseur effet|300.000|-300.000|Solde négatif"));
    }
};

QTEST_MAIN(TestBankStates)
#include "tst_bankstates.moc"
