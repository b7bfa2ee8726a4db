/*
 * Tests the aged balance that BalanceAgee::calculer builds for customers and for suppliers. It
 * checks which column an amount falls in, given its age and the payment term, and how much of an
 * invoice is still open at a given date. The helpers insert a party, invoices, payments with their
 * lines, and allocations into a new TestDatabase. They build their SQL from the Cote's table and
 * column names, so the same statements serve both sides. init runs before each test and resets lg,
 * so payment line numbers start again at 1. The helper only requires that exactly one party is
 * listed and returns its line.
 */
#include "BalanceAgee.h"
#include "TestDatabase.h"

#include <QTest>

using BalanceAgee::Cote;

// The aged balance of either side: which column an amount falls in by its age and the
// payment terms, and what of an invoice is still open at a date.
class TestBalanceAgee : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // The reference date: every invoice in bucketBounds is dated this many days back, and ages are
    // measured up to it.
    const QDate au{2026, 6, 30};
    // The last payment line number handed out; it only grows within a test, so lines are numbered
    // across all payments rather than within each one.
    int lg = 0;

    // Any name other than "client" selects the suppliers' side.
    static const Cote &side(const QString &name)
    {
        return name == QLatin1String("client") ? BalanceAgee::clients() : BalanceAgee::fournisseurs();
    }

    void party(const Cote &c, const QVariant &term)
    {
        // The party's key column has the same name as its table, so %1 fills both. A null QVariant
        // term leaves the party without a term, and the doubled quote is the SQL escape for the
        // apostrophe.
        base->exec(QStringLiteral("insert into %1 (%1, IDENTITE, REPORT, DELAIPAIEMENT) values (1, 'Dar d''Or', 0, ?)")
                       .arg(c.tiers),
                   {term});
    }
    void invoice(const Cote &c, int number, const QDate &date, double total)
    {
        // Every invoice belongs to party 1 and starts with nothing settled (REGLE 0).
        base->exec(QStringLiteral("insert into %1 (NFACTURE, %2, DATELE, TOTAL, REGLE) values (?, 1, ?, ?, 0)")
                       .arg(c.factures, c.tiers),
                   {number, date, total});
    }
    // A payment of one line; returns the line's number.
    int payment(const Cote &c, int number, const QDate &date, const QString &nature, double amount)
    {
        // The payment header comes first, then its one line; the line's number is the incremented
        // lg, which callers keep to refer to that line later.
        base->exec(QStringLiteral("insert into %1 (NREGLEMENT, %2, DATELE) values (?, 1, ?)").arg(c.reglements, c.tiers),
                   {number, date});
        base->exec(QStringLiteral("insert into %1 (NREGLEMENT, LG, NATURE, %2, REMISE) values (?, ?, ?, ?, 0)")
                       .arg(c.lignes, c.montantLigne),
                   {number, ++lg, nature, amount});
        return lg;
    }
    void allocation(const Cote &c, int payment, int invoice, double amount)
    {
        base->exec(QStringLiteral("insert into %1 (NREGLEMENT, NFACTURE, IMPUTATION) values (?, ?, ?)")
                       .arg(c.affectations),
                   {payment, invoice, amount});
    }

    BalanceAgee::Ligne only(const Cote &c, const QDate &date)
    {
        // qFatal stops the whole run instead of failing just the current row, so a wrong party
        // count cannot go unnoticed.
        const std::vector<BalanceAgee::Ligne> lines = BalanceAgee::calculer(base->module().session(), c, date);
        if (lines.size() != 1)
            qFatal("one party expected, %d listed", int(lines.size()));
        return lines.front();
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        lg = 0;
    }
    void cleanup() { base.reset(); }

    // 500 invoiced `ago` days before the date; a term of −1 is none.
    void bucketBounds_data()
    {
        QTest::addColumn<QString>("cote");
        QTest::addColumn<int>("companyTerm");
        QTest::addColumn<int>("partyTerm");
        QTest::addColumn<int>("ago");
        QTest::addColumn<int>("column");
        struct Case {
            const char *name;
            int company, party, ago;
            BalanceAgee::Colonne column;
        };
        const Case cases[] = {
            {"due on the invoice date", -1, 0, 0, BalanceAgee::NonEchu},
            {"a day late", -1, 0, 1, BalanceAgee::Retard1a30},
            {"30 days late", 0, -1, 30, BalanceAgee::Retard1a30},
            {"31 days late", 0, -1, 31, BalanceAgee::Retard31a60},
            {"60 days late", 0, -1, 60, BalanceAgee::Retard31a60},
            {"61 days late", 0, -1, 61, BalanceAgee::Retard61a90},
            {"90 days late", 0, -1, 90, BalanceAgee::Retard61a90},
            {"91 days late", 0, -1, 91, BalanceAgee::RetardPlus90},
            {"the party's term ends on the date", 0, 30, 30, BalanceAgee::NonEchu},
            {"a day after the party's term", 0, 30, 31, BalanceAgee::Retard1a30},
            {"the company's term for a party without", 45, -1, 45, BalanceAgee::NonEchu},
            {"a day after the company's term", 45, -1, 46, BalanceAgee::Retard1a30},
            {"the party's 0 before the company's", 45, 0, 10, BalanceAgee::Retard1a30},
        };
        // Each of the 13 cases runs for both sides, giving 26 rows named "side, case".
        for (const char *cote : {"client", "fournisseur"})
            for (const Case &c : cases)
                QTest::addRow("%s, %s", cote, c.name) << cote << c.company << c.party << c.ago << int(c.column);
    }
    void bucketBounds()
    {
        QFETCH(QString, cote);
        QFETCH(int, companyTerm);
        QFETCH(int, partyTerm);
        QFETCH(int, ago);
        QFETCH(int, column);
        const Cote &c = side(cote);
        // A negative number of days becomes a null value, meaning no term is set.
        auto term = [](int days) { return days < 0 ? QVariant() : QVariant(days); };
        base->exec("update SOCIETE set DELAIPAIEMENT = ?", {term(companyTerm)});
        party(c, term(partyTerm));
        invoice(c, 1, au.addDays(-ago), 500);

        const BalanceAgee::Ligne line = only(c, au);
        // Every column except the expected one must hold 0, so an amount that lands in two columns
        // fails.
        for (int k = 0; k < BalanceAgee::NombreColonnes; ++k)
            QCOMPARE_MONEY(line.montants[k], k == column ? 500 : 0);
        // The party's own term wins even when it is 0; without one, the company's term applies,
        // and a missing company term counts as 0. For example, with company 45, party 0 and ago
        // 10, the term is 0, so retardMax is 10 and the amount sits in Retard1a30.
        const int termInForce = partyTerm >= 0 ? partyTerm : std::max(companyTerm, 0);
        QCOMPARE(line.retardMax, std::max(ago - termInForce, 0));
        QCOMPARE(line.nom, QStringLiteral("Dar d'Or"));
    }

    // 1000 invoiced 40 days before the date: 600 paid and allocated before it, 300 after it;
    // 250 paid and left unallocated; an instrument of 500 returned unpaid 45 days before it,
    // then regularised the day before by 200 (a customer's allocation) or whole (a
    // supplier's mark, with the payment that settled it).
    void openAmountsAtTheDate_data()
    {
        QTest::addColumn<QString>("cote");
        QTest::addColumn<double>("overdueAfter");   // 31–60 days once regularised
        QTest::addColumn<double>("balanceAfter");
        QTest::newRow("client") << "client" << 700.0 << 450.0;
        QTest::newRow("fournisseur") << "fournisseur" << 400.0 << 150.0;
    }
    void openAmountsAtTheDate()
    {
        QFETCH(QString, cote);
        QFETCH(double, overdueAfter);
        QFETCH(double, balanceAfter);
        const Cote &c = side(cote);
        // Term 0, so the invoice is 40 days late at au and the unpaid item is 45 days late; both
        // fall in 31–60.
        party(c, 0);
        invoice(c, 1, au.addDays(-40), 1000);
        payment(c, 1, au.addDays(-10), "Espèce", 600);
        allocation(c, 1, 1, 600);
        payment(c, 2, au.addDays(5), "Espèce", 300);
        allocation(c, 2, 1, 300);
        payment(c, 3, au.addDays(-2), "Virement", 250);
        const int unpaidLine = payment(c, 4, au.addDays(-45), "Impayé", 500);

        // Open: 400 of the invoice and the 500 returned; 250 of 850 paid not allocated.
        BalanceAgee::Ligne line = only(c, au);
        QCOMPARE_MONEY(line.montants[BalanceAgee::Retard31a60], 900);
        QCOMPARE_MONEY(line.montants[BalanceAgee::NonImpute], -250);
        // 900 open minus the 250 not allocated.
        QCOMPARE_MONEY(line.total(), 650);
        // The largest delay comes from the returned instrument at 45 days, not from the invoice at
        // 40.
        QCOMPARE(line.retardMax, 45);
        // Ten days on, the payment after the date counts: 100 of the invoice is left.
        line = only(c, au.addDays(10));
        QCOMPARE_MONEY(line.montants[BalanceAgee::Retard31a60], 600);
        QCOMPARE_MONEY(line.montants[BalanceAgee::NonImpute], -250);

        // A customer regularises by linking payment 5 to the unpaid line for 200, leaving 300 of
        // it open, so 400 + 300 = 700. A supplier dates the unpaid line as regularised, closing
        // all 500, so only 400 remains. Either balance is that figure minus 250.
        if (cote == QLatin1String("client")) {
            payment(c, 5, au.addDays(-1), "Espèce", 200);
            base->exec("insert into CLIENTREGIMPAYE (NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT) values (4, ?, 5, 200)",
                       {unpaidLine});
        } else {
            payment(c, 5, au.addDays(-1), "Espèce", 500);
            base->exec("update FRSREGDETAIL set DATEREGIMPAYE = ? where LG = ?", {au.addDays(-1), unpaidLine});
        }
        line = only(c, au);
        QCOMPARE_MONEY(line.montants[BalanceAgee::Retard31a60], overdueAfter);
        QCOMPARE_MONEY(line.montants[BalanceAgee::NonImpute], -250);
        QCOMPARE_MONEY(line.total(), balanceAfter);
        // The regularisation is dated: the day before it the item was open whole.
        QCOMPARE_MONEY(only(c, au.addDays(-2)).montants[BalanceAgee::Retard31a60], 900);
    }

    // One party asked for: the others are not read.
    void oneParty()
    {
        const Cote &c = BalanceAgee::clients();
        party(c, 0);
        // The second party has an opening REPORT of 80 and code C002; it has no invoice.
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT, CLIENT1) values (2, 'Hôtel Les Jasmins', 80, 'C002')");
        invoice(c, 1, au.addDays(-3), 500);
        // Passing party number 2 limits the result to that party; party 1's invoice is not read.
        const auto lines = BalanceAgee::calculer(base->module().session(), c, au, 2);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines.front().code, QStringLiteral("C002"));
        // The opening balance is reported in the over-90 column.
        QCOMPARE_MONEY(lines.front().montants[BalanceAgee::RetardPlus90], 80);
        QCOMPARE(BalanceAgee::calculer(base->module().session(), c, au).size(), size_t(2));
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBalanceAgee)
#include "tst_balanceagee.moc"
