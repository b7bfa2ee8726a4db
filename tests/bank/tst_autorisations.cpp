/*
 * Tests two kinds of account documents, authorisations and guarantees, through their printed state
 * and their edit screens. init seeds a BIAT account with a quota for each kind and a second
 * account. It also seeds rows whose date ranges fall before, across, on and after the report date,
 * and one guarantee with no end date. The report test prints EtatAutorisations::etat and compares
 * the data lines it prints. The screen test appends a record, builds the screen through a factory
 * taken from the test data, and checks what choosing the account copies and what validation
 * refuses.
 */
#include "AccountDocumentScreen.h"
#include "AutorisationScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "EtatAutorisations.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "ReportTesting.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Authorisations and guarantees: what their edit screens fill in, and their state at a
// date against the account's quota.
using namespace WidgetTesting;

using Factory = AccountDocumentScreen *(*)(TDataFinance &, QWidget *);
// Needed so that test data columns can hold the factory function pointer in a QVariant.
Q_DECLARE_METATYPE(Factory)
using Kind = EtatAutorisations::Kind;
// Likewise for the report kind used by QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestAutorisations : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

private slots:
    void init()
    {
        // 10 March 2026 is the date a new guarantee takes in DATELE and DATEEFFET.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        // OBLIGATIONS (900) and CAUTION (600) are the quotas printed in the two report headings.
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE, OBLIGATIONS, CAUTION)"
                   " values ('BIAT', 'BIAT Charguia', '08 006', 900, 600)");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 2')");
        const char *authorisation = "insert into AUTORISATION (LG, COMPTE, DATE_AUTORISATION, DATE_ECHEANCE, LIBELLE,"
                                    " MONTANT_AUTORISE, MONTANT_BLOQUE) values (?, ?, ?, ?, ?, ?, ?)";
        // On 15 March, rows 1 and 2 are current; row 2 ends that day. Row 3 starts a day later,
        // row 4 ended a day earlier, and row 5 belongs to STB.
        base->exec(authorisation, {1, "BIAT", QDate(2026, 1, 10), QDate(2026, 6, 30), "Découvert", 300, 50});
        base->exec(authorisation, {2, "BIAT", QDate(2026, 3, 1), QDate(2026, 3, 15), "Crédit saison", 200, 0});
        base->exec(authorisation, {3, "BIAT", QDate(2026, 3, 16), QDate(2026, 9, 30), "Pas encore", 111, 0});
        base->exec(authorisation, {4, "BIAT", QDate(2026, 1, 1), QDate(2026, 3, 14), "Echue", 222, 0});
        base->exec(authorisation, {5, "STB", QDate(2026, 1, 1), QDate(2026, 12, 31), "Autre compte", 333, 0});
        const char *guarantee = "insert into CAUTION (LG, CODECOMPTE, DATEEFFET, DATEVALIDITE, LIBELLE, MONTANCAUTION,"
                                " MONTANTBLOQUE) values (?, ?, ?, ?, ?, ?, ?)";
        base->exec(guarantee, {1, "BIAT", QDate(2026, 2, 1), QDate(2026, 12, 31), "Caution marché 12", 150, 15});
        // A null QDate-typed value gives guarantee 2 an empty end date rather than an untyped
        // null; guarantee 3 ended on 1 March.
        base->exec(guarantee,
                   {2, "BIAT", QDate(2026, 3, 15), QVariant(QMetaType(QMetaType::QDate)), "Caution douane", 80, 8});
        base->exec(guarantee, {3, "BIAT", QDate(2026, 1, 1), QDate(2026, 3, 1), "Levée", 444, 0});
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    // The state at 15/03/2026, printed after "Le:": the rows current that day (both ends
    // count), their running total, and the account's quota.
    void stateAtTheDate_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("rows");

        // The last column is the running total: 300, then 300 + 200 = 500. Rows 3, 4 and 5 are
        // left out.
        QTest::newRow("autorisations") << Kind::autorisations << "Le:|15/03/2026|Quota Autorisations:|900.000"
                                       << QStringList{"10/01/2026|Découvert|300.000|50.000|30/06/2026|300.000",
                                                      "01/03/2026|Crédit saison|200.000|0.000|15/03/2026|500.000"};
        // Guarantee 2 prints no end date, so its row has one field fewer; its running total is 150
        // + 80 = 230.
        QTest::newRow("cautions") << Kind::cautions << "Le:|15/03/2026|Quota Cautions:|600.000"
                                  << QStringList{"01/02/2026|Caution marché 12|150.000|15.000|31/12/2026|150.000",
                                                 "15/03/2026|Caution douane|80.000|8.000|230.000"};
    }
    void stateAtTheDate()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, heading);
        QFETCH(QStringList, rows);
        // The report runs for BIAT from 1 January to 15 March; each printed line comes back with
        // its fields joined by '|'.
        const QStringList lines = ReportTesting::printedLines(EtatAutorisations::etat(
            base->module(), {.compte = "BIAT", .du = QDate(2026, 1, 1), .au = QDate(2026, 3, 15)}, kind));
        QVERIFY2(lines.contains("Compte:|BIAT"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(heading));
        // Only data rows start with a dd/mm/yyyy field; the filter keeps their printed order, so
        // the order is checked too.
        QCOMPARE(lines.filter(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}\\|")), rows);
    }

    // A new record is numbered, dated and zeroed; choosing the account copies its bank and
    // number; no account is refused with the field named, and the screen stays open.
    void editScreenFillsFromTheAccount_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("numberField");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QStringList>("zero");
        QTest::addColumn<bool>("accountRequired");

        // An authorisation sets no date or amount that is checked here, and it demands an account
        // before validating.
        QTest::newRow("autorisation") << &AutorisationScreens::createAuthorisation << "Iautorisation"
                                      << "NCOMPTE" << QStringList{} << QStringList{} << true;
        // A guarantee starts both dates at today and both amounts at zero; its first refusal
        // concerns the amount, not the account.
        QTest::newRow("caution") << &AutorisationScreens::createGuarantee << "icaution"
                                 << "NUMEROCOMPTE" << QStringList{"DATELE", "DATEEFFET"}
                                 << QStringList{"MONTANCAUTION", "MONTANTBLOQUE"} << false;
    }
    void editScreenFillsFromTheAccount()
    {
        QFETCH(Factory, factory);
        QFETCH(QString, dataset);
        QFETCH(QString, numberField);
        QFETCH(QStringList, today);
        QFETCH(QStringList, zero);
        QFETCH(bool, accountRequired);

        Dataset &records = base->module().datasets()[dataset];
        QVERIFY(records.open());
        QVERIFY(records.append());
        // Three guarantees are seeded, so the next number is 4; five authorisations give 6.
        QCOMPARE(records.value("LG").toInt(), dataset == "icaution" ? 4 : 6);
        for (const QString &field : today)
            QCOMPARE(records.value(field).toDate(), QDate(2026, 3, 10));
        for (const QString &field : zero)
            QCOMPARE(records.value(field).toDouble(), 0.0);
        // Built without a parent; the unique_ptr owns it and destroys it at the end of the test.
        std::unique_ptr<AccountDocumentScreen> screen(factory(base->module(), nullptr));
        QVERIFY(showActive(screen.get()));
        if (accountRequired) {
            // With no account chosen, one message names the field and the screen stays open.
            screen->valider()->click();
            QVERIFY(screen->isVisible());
            QCOMPARE(messages.texts.size(), 1);
            QCOMPARE(messages.texts[0], QStringLiteral("« Code Compte » est obligatoire."));
            messages.texts.clear();
        }

        screen->compte()->setValue("BIAT");
        // setValue alone is not a user's choice; emitting activated triggers the copy from the
        // account.
        emit screen->compte()->activated(screen->compte()->currentIndex());
        QCOMPARE(records.value("BANQUE").toString().trimmed(), QStringLiteral("BIAT Charguia"));
        QCOMPARE(records.value(numberField).toString(), QStringLiteral("08 006"));
        // A guarantee of nothing is refused: its amount is typed.
        if (QWidget *montant = screen->fieldWidget("MONTANCAUTION")) {
            // Only the guarantee screen has an amount field; a zero amount is refused before 5000
            // is typed into the widget.
            screen->valider()->click();
            QCOMPARE(messages.texts, QStringList{"Le montant doit être supérieur à zéro."});
            messages.texts.clear();
            QTest::keyClicks(montant, "5000");
        }
        screen->valider()->click();
        // The screen closes once validation passes; otherwise the messages explain why.
        QVERIFY2(!screen->isVisible(), qPrintable(messages.texts.join('\n')));
        // The highest LG is the record just stored, and it should carry the account number copied
        // by the screen.
        QCOMPARE(base->value(QStringLiteral("select %1 from %2 where LG = (select max(LG) from %2)")
                                 .arg(numberField, records.table()))
                     .toString(),
                 QStringLiteral("08 006"));
    }
};

QTEST_MAIN(TestAutorisations)
#include "tst_autorisations.moc"
