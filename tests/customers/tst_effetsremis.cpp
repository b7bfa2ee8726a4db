/*
 * Checks the bills-remitted report produced by EffetsRemis::build against a fixed set of
 * remittances and bills. Each test gets a new database from init, which inserts two customers,
 * four remittance headers with their bill lines, and numbers the bills E1 to E7 in the order they
 * are inserted. printed builds the report for March 2026, for every customer or for one, and
 * reduces it to pipe-joined lines. inOrder then checks that the expected lines appear in that
 * order, with any other lines allowed between them.
 */
#include "EffetsRemis.h"
#include "ReportTesting.h"
#include "TestDatabase.h"

#include <QTest>

// The bills remitted for discount and for collection: their state at the end of the
// period, the totals per bank and overall, and the bank's exposure on discounted bills.
class TestEffetsRemis : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Running bill counter used as both the line key and the bill number, so the E numbers in the
    // expected lines depend on the insertion order in init; init resets it to 0.
    int line = 0;

    static QDate d(int month, int day) { return QDate(2026, month, day); }

    // The bank code fills both CODECOMPTE and BANQUE, and the bordereau is "B" followed by the
    // remittance number, e.g. remittance 2 gives "B2". As the tests show, type "1" remittances
    // print under escompte and type "2" ones under encaissement.
    void remise(int lg, const QString &banque, const QDate &le, const QString &type)
    {
        base->exec("insert into VERSEMENTEFFET (LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TYPEE, BANQUE)"
                   " values (?, ?, ?, ?, ?, ?)",
                   {lg, banque, QString("B%1").arg(lg), le, type, banque});
    }
    void effet(int remise, int client, double montant, const QDate &echeance, const QVariant &valeur = {},
               const QVariant &retour = {})
    {
        ++line;
        // The drawer name is derived from the customer (1 gives Alpha, any other gives Beta).
        // DATEVALEUR and DATERETOUR stay null unless they are passed.
        base->exec("insert into VERSEMENTEFFETDETAIL (LGVERSEMENT, LG, TIREUR, NOMTIREUR, MONTANT, ECHEANCE,"
                   " BANQUETIRE, NUMEROEFFET, DATEVALEUR, DATERETOUR) values (?, ?, ?, ?, ?, ?, 'UIB', ?, ?, ?)",
                   {remise, line, client, client == 1 ? "Alpha" : "Beta", montant, echeance, QString("E%1").arg(line),
                    valeur, retour});
    }

    QStringList printed(EffetsRemis::Remise remise, std::optional<int> client = {})
    {
        // The period is always 1 to 31 March 2026. The last argument is true only when a customer
        // is given, so a customer filter always comes with it.
        const PreparedReport report = EffetsRemis::build(
            base->module(), {.client = client, .du = d(3, 1), .au = d(3, 31)}, remise, client.has_value());
        return ReportTesting::printedLines(report);
    }

    static void inOrder(const QStringList &lines, const QStringList &expected)
    {
        int from = 0;
        for (const QString &wanted : expected) {
            // Each search starts just after the previous match, so the expected lines must come in
            // this order, but unexpected lines between them do not fail the check.
            const int at = lines.indexOf(wanted, from);
            // On failure the message holds the missing line and the whole report, to show where it
            // went astray.
            QVERIFY2(at >= 0, qPrintable(wanted + "\n--\n" + lines.join('\n')));
            from = at + 1;
        }
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        line = 0;
        base->exec("insert into CLIENT (CLIENT, IDENTITE, CLIENT1) values (1, 'Alpha', 'C001')");
        base->exec("insert into CLIENT (CLIENT, IDENTITE, CLIENT1) values (2, 'Beta', 'C002')");
        remise(1, "BIAT", d(3, 1), "1");
        effet(1, 1, 1000, d(3, 20));
        effet(1, 2, 500, d(4, 30));
        effet(1, 1, 200, d(3, 10), {}, d(3, 12));
        remise(2, "STB", d(3, 5), "1");
        effet(2, 2, 300, d(5, 15));
        remise(3, "BIAT", d(3, 2), "2");
        effet(3, 1, 400, d(3, 15), d(3, 16));
        effet(3, 2, 250, d(4, 10));
        remise(4, "BIAT", d(4, 2), "1"); // after the period
        effet(4, 1, 999, d(6, 1));
    }
    void cleanup() { base.reset(); }

    void discountedBillsByBankWithTheExposure()
    {
        const QStringList lines = printed(EffetsRemis::Remise::escompte);
        // Total BIAT 1,700 = 200 + 1,000 + 500. The exposure of 800 = E2 500 (due 30/04) + E4 300
        // (due 15/05), the discounted bills not yet due on 31/03. E3 is expected before E1
        // although it was inserted later, and it is "Impayé" because it has a return date.
        inOrder(lines, {"BIAT|B1|01/03/2026|Alpha|E3|10/03/2026|200.000|Impayé",
                        "BIAT|B1|01/03/2026|Alpha|E1|20/03/2026|1,000.000|Payé",
                        "BIAT|B1|01/03/2026|Beta|E2|30/04/2026|500.000|A la banque", "Total BIAT|1,700.000",
                        "STB|B2|05/03/2026|Beta|E4|15/05/2026|300.000|A la banque", "Total STB|300.000",
                        "Total général|2,000.000", "Encours escompté (non échu)|800.000", "Payé|1,000.000",
                        "Impayé|200.000"});
        // 999 is the bill of remittance 4, dated 02/04 and so outside the period. 400.000 is a
        // collection bill, which has no place in the discount report.
        QVERIFY(!lines.join('\n').contains("999"));
        QVERIFY(!lines.join('\n').contains("400.000"));
    }

    void collectedBillsArePaidOnceCredited()
    {
        // E5 is "Payé" because it has a value date (16/03). E6 has none and is still "A la
        // banque". Total 650 = 400 + 250.
        inOrder(printed(EffetsRemis::Remise::encaissement),
                {"BIAT|B3|02/03/2026|Alpha|E5|15/03/2026|400.000|Payé",
                 "BIAT|B3|02/03/2026|Beta|E6|10/04/2026|250.000|A la banque", "Total BIAT|650.000",
                 "Total général|650.000", "A la banque|250.000", "Payé|400.000"});
    }

    void oneCustomersBills()
    {
        const QStringList lines = printed(EffetsRemis::Remise::escompte, 1);
        // Only Alpha's discounted bills remain: 200 + 1,000 = 1,200. Both were due in March, so
        // the exposure is 0.
        inOrder(lines, {"Client :|C001|Alpha", "BIAT|B1|01/03/2026|Alpha|E3|10/03/2026|200.000|Impayé",
                        "BIAT|B1|01/03/2026|Alpha|E1|20/03/2026|1,000.000|Payé", "Total BIAT|1,200.000",
                        "Total général|1,200.000", "Encours escompté (non échu)|0.000"});
        QVERIFY(!lines.join('\n').contains("Beta"));
    }
};

QTEST_MAIN(TestEffetsRemis)
#include "tst_effetsremis.moc"
