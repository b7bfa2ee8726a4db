/*
 * Tests the cash statement that CaisseReleve::releve prints for "Caisse principale" by checking
 * the text lines it produces. Before each test, init seeds two registers and a fixed set of
 * fundings and expenses whose dates fall before, on, inside and after March 2026. Each test prints
 * one period and checks three things: the carried balance line, the dated movement lines with
 * their running balance, and the closing SOLDE line.
 */
#include "CaisseReleve.h"
#include "ReportTesting.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

// The cash statement of a register: the balance carried from before the period, the
// movements of both bounds, a day's movements by kind, and the closing balance.
class TestCaisseReleve : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Shared key counter for both insert helpers. Each insert takes the next value, so LG follows
    // insertion order across both tables; init resets it to 0.
    int lg = 0;

    void alimentation(const QString &caisse, const QDate &date, double montant, const QString &libelle)
    {
        base->exec("insert into ALIMENTATION_CAISSE (LG, CODE_CAISSE, DATE_ALIMENTATION, LIBELLE, MONTANT)"
                   " values (?, ?, ?, ?, ?)",
                   {++lg, caisse, date, libelle, montant});
    }
    void depense(const QString &caisse, const QDate &date, double montant, const QString &libelle)
    {
        base->exec("insert into DEPENSE (LG, CODE_CAISSE, DATE_IMPUTATION, LIBELLE, MONTANT) values (?, ?, ?, ?, ?)",
                   {++lg, caisse, date, libelle, montant});
    }
    // Every statement is printed for "Caisse principale", and the checks compare its cells, which
    // are separated by '|'.
    QStringList releve(const QDate &du, const QDate &au)
    {
        return ReportTesting::printedLines(
            CaisseReleve::releve(base->module(), {.caisse = "Caisse principale", .du = du, .au = au}));
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        lg = 0;
        base->exec("insert into CAISSE (LIBELLE) values ('Caisse principale')");
        base->exec("insert into CAISSE (LIBELLE) values ('Caisse dépôt')");
        alimentation("Caisse principale", QDate(2026, 2, 20), 500, "Fonds initial");
        depense("Caisse principale", QDate(2026, 2, 28), 120, "Carburant février");
        // The expense is entered first; the funding of the same day is listed before it.
        depense("Caisse principale", QDate(2026, 3, 1), 30, "Timbres");
        alimentation("Caisse principale", QDate(2026, 3, 1), 200, "Appoint");
        depense("Caisse principale", QDate(2026, 3, 31), 50, "Taxi");
        alimentation("Caisse principale", QDate(2026, 4, 1), 999, "Appoint avril");
        alimentation("Caisse dépôt", QDate(2026, 3, 5), 70, "Autre caisse");
    }
    void cleanup() { base.reset(); }

    void statementCarriesAndRunsTheBalance()
    {
        // In March, Appoint +200 takes the carried 380 to 580, Timbres −30 gives 550 and Taxi −50
        // gives 500. The 999 of April falls after the period and is excluded.
        const QStringList lines = releve(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY2(lines.contains("Caisse :|Caisse principale"), qPrintable(lines.join('\n')));
        // 500 − 120, the movement dated on "Du :" left out.
        QVERIFY(lines.contains("Du : 01/03/2026|Au : 31/03/2026|Report:|380.000"));
        // Keeps only the lines that start with a dd/mm/yyyy date followed by '|', which are the
        // movement lines, and drops the header and total lines.
        const QStringList movements = lines.filter(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}\\|"));
        QCOMPARE(movements,
                 (QStringList{"01/03/2026|Appoint|200.000|0.000|580.000", "01/03/2026|Timbres|0.000|30.000|550.000",
                              "31/03/2026|Taxi|0.000|50.000|500.000"}));
        QVERIFY(lines.contains("SOLDE|500.000"));
        // The 70 funded into "Caisse dépôt" must never appear on the main register's statement.
        QVERIFY(!lines.join('\n').contains("Autre caisse"));
    }

    void emptyPeriodClosesOnTheCarriedBalance()
    {
        const QStringList lines = releve(QDate(2026, 5, 1), QDate(2026, 5, 31));
        // Everything up to May is carried: 500 − 120 − 30 + 200 − 50 + 999 = 1499, printed with a
        // thousands separator.
        QVERIFY2(lines.contains("Du : 01/05/2026|Au : 31/05/2026|Report:|1,499.000"), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}\\|")).isEmpty());
        QVERIFY(lines.contains("SOLDE|1,499.000"));
    }
};

QTEST_MAIN(TestCaisseReleve)
#include "tst_caissereleve.moc"
