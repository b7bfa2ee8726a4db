#include "BalanceAgee.h"
#include "CompteReleve.h"
#include "DemoCompany.h"
#include "ReportTesting.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

// The demonstration company's bank side tells one story: each account is one account
// wherever an operation names it, what the bank confirmed is marked and the rest awaits it.
// Its parties' aged balances agree with their balances, and show every age.
class TestDemoCompany : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    const QDate today{2026, 12, 13};

private slots:
    void initTestCase()
    {
        base = std::make_unique<TestDatabase>();
        DemoCompany::fill(base->db(), today);
    }
    void cleanupTestCase() { base.reset(); }

    // A CHAR column holds its padding by its type; a VARCHAR one must hold the code alone.
    void everyCodeIsOneAccount_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        for (const auto &[table, code] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"VIREMENT", "T.COMPTE"},
                 {"CHEQUE", "T.NUMEROCOMPTE"},
                 {"VERSEMENT", "trim(T.CODE_COMPTE)"},
                 {"VERSEMENTCHEQUE", "trim(T.CODECOMPTE)"},
                 {"VERSEMENTEFFET", "trim(T.CODECOMPTE)"},
                 {"RETRET", "trim(T.CODE_COMPTE)"},
                 {"IMPUTATION_FRAIS", "trim(T.CODE_COMPTE)"},
                 {"EMISSION_CHEQUE", "trim(T.CODE_COMPTE)"},
                 {"EMISSION_EFFET", "trim(T.CODE_COMPTE)"},
                 {"OPERATION_BANCAIRE", "T.CODE_COMPTE"}})
            QTest::newRow(table) << table << code;
    }
    void everyCodeIsOneAccount()
    {
        QFETCH(QString, table);
        QFETCH(QString, code);
        QVERIFY(base->value(QStringLiteral("select count(*) from %1").arg(table)).toInt() > 0);
        QSqlQuery strays = base->exec(
            QStringLiteral("select distinct %1 || '|' from %2 T where (select count(*) from COMPTE_BANCAIRE B"
                           " where trim(B.CODE_COMPTE) || '|' = %1 || '|') <> 1")
                .arg(code, table));
        QStringList names;
        while (strays.next())
            names << strays.value(0).toString();
        QCOMPARE(names, QStringList{});
    }

    void balancesPrintEachAccountOnce()
    {
        const QStringList lines =
            ReportTesting::printedLines(CompteReleve::soldes(base->module(), {.du = today}));
        for (const QString code : {"BIAT|", "STB|", "AMEN|"})
            QVERIFY2(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(code); }) == 1,
                     qPrintable(lines.join('\n')));
    }

    // The cheque returned unpaid is confirmed with its deposit, on the same value date, so that
    // the bank's side nets them; the sample statement's days still await the bank.
    void whatTheBankConfirmed()
    {
        QSqlQuery returned = base->exec("select R.DATEVALEUR, R.DATEPOINTAGE, D.DATEVALEUR, D.DATEPOINTAGE"
                                        "  from OPERATION_BANCAIRE R join OPERATION_BANCAIRE D"
                                        "    on D.NREGLEMENT = R.NREGLEMENT and D.LGDETAIL = R.LGDETAIL and D.TYPEE = 2"
                                        " where R.TYPEE = 9");
        QVERIFY(returned.next());
        QVERIFY(!returned.value(1).isNull());
        QCOMPARE(returned.value(2).toDate(), returned.value(0).toDate());
        QCOMPARE(returned.value(3).toDate(), returned.value(1).toDate());
        QVERIFY(base->value("select count(*) from OPERATION_BANCAIRE where DATEPOINTAGE is null").toInt() > 0);
        // A cheque the bank debited is "Validé", and its issue is confirmed.
        QCOMPARE(base->value("select count(*) from CHEQUE where ETAT = 'Payé'").toInt(), 0);
        QCOMPARE(base->value("select count(*) from CHEQUE C where C.ETAT = 'Validé' and not exists (select 1 from"
                             " EMISSION_CHEQUE E where E.CODE_COMPTE = C.NUMEROCOMPTE and E.NUMERO_CHEQUE = C.NUMERO"
                             " and E.DATEPOINTAGE is not null)")
                     .toInt(),
                 0);
        // Each supplier cheque is an issued cheque of its account.
        QCOMPARE(base->value("select count(*) from FRSREGDETAIL D where D.NATURE = 'Chèque' and not exists (select 1"
                             " from EMISSION_CHEQUE E where E.CODE_COMPTE = D.COMPTE"
                             " and E.NUMERO_CHEQUE = D.NUMEROPIECE)")
                     .toInt(),
                 0);
    }

    // Every party's columns add up to its balance as the balances report reads it.
    void agedBalancesAddUpToBalances_data()
    {
        QTest::addColumn<QString>("cote");
        QTest::addColumn<int>("ago");
        for (const char *cote : {"CLIENT", "FOURNIS"})
            for (const int ago : {120, 45, 0})
                QTest::addRow("%s, %d days ago", cote, ago) << cote << ago;
    }
    void agedBalancesAddUpToBalances()
    {
        QFETCH(QString, cote);
        QFETCH(int, ago);
        const BalanceAgee::Cote &c = cote == "CLIENT" ? BalanceAgee::clients() : BalanceAgee::fournisseurs();
        const QDate date = today.addDays(-ago);
        std::map<int, double> aged;
        for (const BalanceAgee::Ligne &l : BalanceAgee::calculer(base->module().session(), c, date))
            aged[l.tiers] = l.total();
        QVERIFY(!aged.empty());
        QSqlQuery balances = base->exec(QStringLiteral("select %1, SOLDE from SOLDES_%1(?)").arg(cote), {date});
        while (balances.next()) {
            const int party = balances.value(0).toInt();
            const auto it = aged.find(party);
            QCOMPARE_MONEY(it == aged.end() ? 0.0 : it->second, c.signeSolde * balances.value(1).toDouble());
            if (it != aged.end())
                aged.erase(it);
        }
        // A party left out of the balances has nothing to add up.
        for (const auto &[party, total] : aged)
            QCOMPARE_MONEY(total, 0);
    }

    // A newcomer sees a customer in each column, the longest overdue first.
    void agedCustomersShowEveryAge()
    {
        const auto lines = BalanceAgee::calculer(base->module().session(), BalanceAgee::clients(), today);
        for (int k = BalanceAgee::NonEchu; k <= BalanceAgee::RetardPlus90; ++k)
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [k](const auto &l) { return l.montants[k] > 0; }),
                     qPrintable(BalanceAgee::titres()[k]));
        QVERIFY(std::is_sorted(lines.begin(), lines.end(),
                               [](const auto &a, const auto &b) { return a.retardMax > b.retardMax; }));
    }
};

QTEST_MAIN(TestDemoCompany)
#include "tst_democompany.moc"
