/*
 * Drives the data module's datasets the way a form does (open, append, set values, post, cancel,
 * remove) and checks the rules that fire at each step. init gives each test, and each data row, a
 * fresh TestDatabase with the Clock pinned to a fixed day, and cleanup drops both, so default
 * dates compare to a known value and no rows leak between tests. Datasets are fetched by name from
 * the module: dataset only looks one up, while opened also opens it. The checks cover numbering,
 * defaults, totals cascading from payment lines to their payment, cheque books, refused deletions
 * and server round trips per post.
 */
#include "Clock.h"
#include "Dataset.h"
#include "TestDatabase.h"
#include "Session.h"

#include <QTest>
#include <vector>

// The data module's rules as a screen meets them: a new record's number and defaults,
// the completions of a post, the cheques of a book and a payment's amount to allocate.
class TestRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Every default date in numberingAndDefaults is expected to equal this day, pinned through
    // Clock in init.
    const QDate today{2026, 12, 12};

    // Returns the dataset kept in the module's collection, so a parameter set here is still in
    // place when the same name is opened later, as namedRecordsCannotBeDeleted does.
    Dataset &dataset(const QString &name) { return base->module().datasets()[name]; }

    Dataset &opened(const QString &name)
    {
        Dataset &d = dataset(name);
        // qFatal ends the whole run rather than failing one test, because nothing after a failed
        // open could be checked.
        if (!d.open())
            qFatal("%s: %s", qPrintable(name), qPrintable(d.lastError()));
        return d;
    }

    // A new cheque book of account BQ1, from `first` to `last`, not yet posted.
    Dataset &newChequeBook(const QString &first, const QString &last)
    {
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE) values ('BQ1')");
        // The account row is inserted and Icompte moved onto it before the book is appended.
        // chequeBooks then expects the new book's CODE_COMPTE to be BQ1.
        if (!opened("Icompte").first())
            qFatal("no account");
        Dataset &books = dataset("ICarnetCheque");
        books.setParam("code", "BQ1");
        if (!books.open() || !books.append())
            qFatal("%s", qPrintable(books.lastError()));
        books.setValue("CHEQUE_DEBUT", first);
        books.setValue("CHEQUE_FIN", last);
        // Returned still in insert state, so the caller chooses whether to post; a refused post
        // leaves it in Insert.
        return books;
    }

private slots:
    void init()
    {
        // init runs before every test function and every data row, so each row starts on the
        // pinned day with an empty database.
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
    }
    void cleanup()
    {
        base.reset();
        Clock::setToday({});
    }

    void numberingAndDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("seed");   // a row already in the table, or none
        QTest::addColumn<QString>("column"); // the numbered column
        QTest::addColumn<int>("number");
        QTest::addColumn<QVariantMap>("defaults");
        const QVariant t = QDate(2026, 12, 12);
        // An empty table numbers from 1, and with a seed row the next number is the stored maximum
        // plus one: 41 gives 42.
        QTest::newRow("invoice, empty table") << "IfactureClient" << "" << "NFACTURE" << 1
                                              << QVariantMap{{"DATELE", t}, {"REGLE", 0.0}};
        QTest::newRow("invoice") << "IfactureClient" << "insert into CLIFACTURE (NFACTURE) values (41)" << "NFACTURE" << 42
                                 << QVariantMap{{"DATELE", t}, {"REGLE", 0.0}};
        QTest::newRow("supplier invoice") << "IfactureFournisseur" << "insert into FRSFACTURE (NFACTURE) values (9)"
                                          << "NFACTURE" << 10 << QVariantMap{{"DATELE", t}, {"REGLE", 0.0}};
        QTest::newRow("credit note") << "Iavoirclient" << "" << "NAVOIR" << 1 << QVariantMap{{"DATELE", t}};
        // Supplier credit notes are numbered in NUMERO, not NAVOIR.
        QTest::newRow("supplier credit note") << "Iavoirfrs" << "insert into FRSAVOIR (NUMERO) values (3)" << "NUMERO" << 4
                                              << QVariantMap{{"DATELE", t}};
        const QVariantMap payment{{"DATELE", t},       {"TOTALREG", 0.0}, {"TOTALREMISE", 0.0},
                                  {"REPORT", 0.0},     {"MTREGSOLDE", 0.0}, {"ENCOURS", 0.0},
                                  {"SOLDE", 0.0},      {"ECHEANCE", 0.0}, {"IMPUTATION", 0.0}};
        QTest::newRow("payment") << "Iregclient" << "insert into CLIENTREG (NREGLEMENT) values (12)" << "NREGLEMENT" << 13
                                 << payment;
        QTest::newRow("supplier payment") << "Ifrsreg" << "" << "NREGLEMENT" << 1 << payment;
        // The customer line's amount column is MOTANT and defaults NATURE to Espèce. The supplier
        // line uses MONTANT and has no NATURE default, so a null QVariant is expected.
        QTest::newRow("payment line") << "ICLIENTREGDETAIL" << "" << "LG" << 1
                                      << QVariantMap{{"MOTANT", 0.0}, {"REMISE", 0.0}, {"NATURE", "Espèce"}};
        QTest::newRow("supplier payment line") << "IFrsRegDETAIL" << "" << "LG" << 1
                                               << QVariantMap{{"MONTANT", 0.0}, {"REMISE", 0.0}, {"NATURE", QVariant()}};
        QTest::newRow("commitment") << "iengagement" << "" << "LG" << 1
                                    << QVariantMap{{"DATELE", t}, {"DATEENGAGEMENT", t}};
        // Only the seed's NUMERO 5 matters here: the next book gets 6.
        QTest::newRow("cheque book") << "ICarnetCheque" << "insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (5, 'X', '1', '2')"
                                     << "NUMERO" << 6 << QVariantMap{{"DATELE", t}};
        QTest::newRow("issued cheque") << "IEmissionCheque" << "" << "LG" << 1
                                       << QVariantMap{{"DATE_EMISSION", t}, {"DATE_ECHEANCE", t}};
        QTest::newRow("issued bill") << "IEmissionEffet" << "" << "LG" << 1
                                     << QVariantMap{{"DATE_EMISSION", t}, {"ECHEANCE", t}};
        QTest::newRow("cash deposit") << "IVersement" << "" << "LG" << 1 << QVariantMap{{"DATE_VERSEMENT", t}};
        QTest::newRow("cheque deposit") << "IVersementCheque" << "" << "LG" << 1
                                        << QVariantMap{{"DATEJOURNE", t}, {"TOTAL", 0.0}};
        QTest::newRow("cheque deposit line") << "IversementChequeDetail" << "" << "LG" << 1 << QVariantMap{};
        QTest::newRow("bill remittance") << "IVersementEffet" << "" << "LG" << 1
                                         << QVariantMap{{"DATEJOURNE", t}, {"TOTAL", 0.0}};
        QTest::newRow("bill remittance line") << "IversementEffetDetail" << "" << "LG" << 1 << QVariantMap{};
        QTest::newRow("withdrawal") << "IRetret" << "" << "LG" << 1 << QVariantMap{{"DATE_RETRET", t}, {"DATE_VALEUR", t}};
        QTest::newRow("transfer") << "Ivirement" << "" << "LG" << 1 << QVariantMap{{"DATELE", t}, {"DATEVALEUR", t}};
        QTest::newRow("bank fee") << "IimputationFrais" << "" << "LG" << 1
                                  << QVariantMap{{"DATE_IMPUTATION", t}, {"DATE_VALEUR", t}};
        QTest::newRow("cancelled cheque") << "IchequeAnnuler" << "" << "LG" << 1 << QVariantMap{};
        QTest::newRow("authorisation") << "Iautorisation" << "" << "LG" << 1 << QVariantMap{};
        QTest::newRow("guarantee") << "icaution" << "" << "LG" << 1
                                   << QVariantMap{{"DATELE", t}, {"DATEEFFET", t}, {"MONTANTBLOQUE", 0.0}, {"MONTANCAUTION", 0.0}};
        // Numbering follows the maximum, not the row count: the single row 99 gives 100.
        QTest::newRow("expense") << "idepense" << "insert into DEPENSE (LG) values (99)" << "LG" << 100
                                 << QVariantMap{{"DATE_IMPUTATION", t}};
        QTest::newRow("funding") << "Ialimentationcaisse" << "" << "LG" << 1
                                 << QVariantMap{{"DATE_ALIMENTATION", t}, {"MONTANT", 0.0}};
        // A new party takes the company's payment term.
        const QVariantMap party{
            {"REPORT", 0.0}, {"REGLEMENT", 0.0}, {"REGSOLDEINITIAL", 0.0}, {"DELAIPAIEMENT", 45}};
        // For parties the seed is an update, setting the company term that a new customer or
        // supplier copies. The empty column skips the number check.
        const QString companyTerm = "update SOCIETE set DELAIPAIEMENT = 45";
        QTest::newRow("customer") << "Iclient" << companyTerm << "" << 0 << party;
        QTest::newRow("supplier") << "Ifournisseur" << companyTerm << "" << 0 << party;
        // Allocations have no numbered column, so only their zero amounts are compared.
        const QVariantMap allocation{{"IMPUTATION", 0.0}, {"MONTANTFACTURE", 0.0}, {"MONTANTREGLE", 0.0}};
        QTest::newRow("allocation") << "IfactureRegClient" << "" << "" << 0 << allocation;
        QTest::newRow("supplier allocation") << "IfactureRegFrs" << "" << "" << 0 << allocation;
    }

    void numberingAndDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, seed);
        QFETCH(QString, column);
        QFETCH(int, number);
        QFETCH(QVariantMap, defaults);
        if (!seed.isEmpty())
            base->exec(seed);
        Dataset &d = opened(name);
        QVERIFY2(d.append(), qPrintable(d.lastError()));
        // An empty column name marks a dataset with no numbering, and only the defaults are
        // compared.
        if (!column.isEmpty())
            QCOMPARE(d.value(column).toInt(), number);
        // Only the listed columns are compared; other columns may hold anything.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            QCOMPARE(d.value(it.key()), it.value());
        // cancel drops the new record, so nothing is posted for the row.
        d.cancel();
    }

    void numberAfterDeletingTheLast()
    {
        Dataset &invoices = opened("IfactureClient");
        for (int i = 1; i <= 7; ++i) {
            QVERIFY(invoices.append());
            QCOMPARE(invoices.value("NFACTURE").toInt(), i);
            QVERIFY2(invoices.post(), qPrintable(invoices.lastError()));
        }
        // Removing the highest invoice lets append reuse its number: after deleting 7 the next is
        // 7 again, not 8. The number is therefore the stored maximum plus one, not a counter.
        QVERIFY(invoices.last());
        QVERIFY(invoices.remove());
        QVERIFY(invoices.append());
        QCOMPARE(invoices.value("NFACTURE").toInt(), 7);
        invoices.cancel();
        // A cancelled record consumed nothing.
        QVERIFY(invoices.append());
        QCOMPARE(invoices.value("NFACTURE").toInt(), 7);
    }

    void linesAreNumberedAcrossPayments()
    {
        base->exec("insert into CLIENTREG (NREGLEMENT) values (3)");
        base->exec("insert into CLIENTREG (NREGLEMENT) values (12)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, MOTANT) values (3, 40, 10)");
        Dataset &payments = opened("Iregclient");
        QVERIFY(payments.locate({"NREGLEMENT"}, {12}));
        Dataset &lines = dataset("ICLIENTREGDETAIL");
        lines.setParam("reglement", 12);
        QVERIFY(lines.open());
        QVERIFY(lines.append());
        QCOMPARE(lines.value("LG").toInt(), 41);
        QCOMPARE(lines.value("NREGLEMENT").toInt(), 12);
    }

    void paymentCascade()
    {
        base->exec("insert into CLIENTREG (NREGLEMENT, REPORT, IMPUTATION) values (12, 100, 0)");
        Dataset &payments = opened("Iregclient");
        Dataset &lines = dataset("ICLIENTREGDETAIL");
        lines.setParam("reglement", 12);
        QVERIFY(lines.open());
        auto addLine = [&](double amount, double discount) {
            QVERIFY(lines.append());
            lines.setValue("MOTANT", amount);
            lines.setValue("REMISE", discount);
            QVERIFY2(lines.post(), qPrintable(lines.lastError()));
        };
        addLine(500, 10);
        addLine(250.5, 0);
        // Report + lines + discounts, as stored at that moment.
        QCOMPARE_MONEY(payments.value("TOTALREG").toDouble(), 750.5);
        // 100 + 500 + 250.5 + 10 gives 860.5. Reading CLIENTREG directly shows the post wrote the
        // total back, not only into the open payment dataset.
        QCOMPARE_MONEY(payments.value("IMPUTATION").toDouble(), 860.5);
        // totalgeneral is lines plus discounts without the report: 750.5 + 10 gives 760.5.
        QCOMPARE_MONEY(payments.value("totalgeneral").toDouble(), 760.5);
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG where NREGLEMENT = 12").toDouble(), 860.5);

        QVERIFY(lines.first());
        QVERIFY(lines.edit());
        lines.setValue("MOTANT", 400);
        QVERIFY(lines.post());
        // Editing the first line from 500 to 400 recomputes: 100 + 400 + 250.5 + 10 gives 760.5.
        QCOMPARE_MONEY(payments.value("IMPUTATION").toDouble(), 760.5);

        QVERIFY(lines.remove());
        // Removing that line takes its 400 and its discount of 10 with it, leaving 100 + 250.5 =
        // 350.5. The payment dataset stays on record 12.
        QCOMPARE_MONEY(payments.value("IMPUTATION").toDouble(), 350.5);
        QCOMPARE(payments.value("NREGLEMENT").toInt(), 12);
    }

    // Each post waits for the server once per statement and transaction: as many at the
    // thirtieth line of a payment as at the second, the payment shown as the write left it.
    void linePostCostsTheSameAtAnySize_data()
    {
        QTest::addColumn<QString>("payments");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("amount");
        QTest::newRow("customer") << "CLIENTREG" << "ICLIENTREGDETAIL" << "MOTANT";
        QTest::newRow("supplier") << "FRSREG" << "IFrsRegDETAIL" << "MONTANT";
    }
    void linePostCostsTheSameAtAnySize()
    {
        QFETCH(QString, payments);
        QFETCH(QString, lines);
        QFETCH(QString, amount);
        base->exec(QString("insert into %1 (NREGLEMENT, REPORT, IMPUTATION) values (12, 100, 0)").arg(payments));
        Dataset &payment = opened(payments == "CLIENTREG" ? "Iregclient" : "Ifrsreg");
        QVERIFY(payment.locate({"NREGLEMENT"}, {12}));
        Dataset &detail = dataset(lines);
        detail.setParam("reglement", 12);
        QVERIFY(detail.open());
        Session &session = detail.session();
        std::vector<Session::Tally> costs;
        for (int line = 1; line <= 30; ++line) {
            // The tally is read around append and post together, so each entry counts both the
            // number read and the write.
            const Session::Tally before = session.tally();
            QVERIFY(detail.append());
            detail.setValue(amount, 10);
            QVERIFY2(detail.post(), qPrintable(detail.lastError()));
            const Session::Tally after = session.tally();
            costs.push_back({after.statements - before.statements, after.transactions - before.transactions});
        }
        // Comparing the thirtieth line with the second shows that the cost does not grow with the
        // number of lines already in the payment.
        QCOMPARE(costs[29].statements, costs[1].statements);
        QCOMPARE(costs[29].transactions, costs[1].transactions);
        // The line's number is read when it is added; the rest is one write.
        QCOMPARE(costs[29].transactions, 2u);
        // Thirty lines of 10 give TOTALREG 300, and IMPUTATION adds the report of 100 for 400,
        // both in the dataset and in the table.
        QCOMPARE_MONEY(payment.value("TOTALREG").toDouble(), 300);
        QCOMPARE_MONEY(payment.value("IMPUTATION").toDouble(), 400);
        QCOMPARE_MONEY(base->value(QString("select IMPUTATION from %1 where NREGLEMENT = 12").arg(payments)).toDouble(),
                       400);
    }

    void supplierLineCompletions()
    {
        // exec binds the QDate to the "?" placeholder.
        base->exec("insert into FRSREG (NREGLEMENT, DATELE) values (4, ?)", {QDate(2026, 3, 1)});
        QVERIFY(opened("Ifrsreg").locate({"NREGLEMENT"}, {4}));
        Dataset &lines = dataset("IFrsRegDETAIL");
        lines.setParam("reglement", 4);
        QVERIFY(lines.open());
        QVERIFY(lines.append());
        lines.setValue("MONTANT", 80);
        QVERIFY2(lines.post(), qPrintable(lines.lastError()));
        // With no due or value date given, the supplier line takes both from its payment's DATELE.
        // With no REPORT stored, the payment's IMPUTATION is the line's 80 alone.
        QCOMPARE(lines.value("ECHEANCE").toDate(), QDate(2026, 3, 1));
        QCOMPARE(lines.value("DATEVALEUR").toDate(), QDate(2026, 3, 1));
        QCOMPARE_MONEY(dataset("Ifrsreg").value("IMPUTATION").toDouble(), 80);
    }

    void completionsBeforePost()
    {
        Dataset &remittances = opened("IVersementEffet");
        QVERIFY(remittances.append());
        // A TOTAL cleared to null is stored as 0 on post, and a bill remittance gets TYPEE "2".
        remittances.setValue("TOTAL", QVariant());
        QVERIFY2(remittances.post(), qPrintable(remittances.lastError()));
        QCOMPARE(remittances.value("TYPEE").toString(), QStringLiteral("2"));
        QCOMPARE(remittances.value("TOTAL").toDouble(), 0.0);

        Dataset &withdrawals = opened("IRetret");
        QVERIFY(withdrawals.append());
        withdrawals.setValue("DATE_RETRET", QDate(2026, 5, 4));
        // A value date cleared to null is filled from the withdrawal date on post.
        withdrawals.setValue("DATE_VALEUR", QVariant());
        QVERIFY(withdrawals.post());
        QCOMPARE(withdrawals.value("DATE_VALEUR").toDate(), QDate(2026, 5, 4));

        Dataset &guarantees = opened("icaution");
        QVERIFY(guarantees.append());
        guarantees.setValue("MONTANCAUTION", QVariant());
        QVERIFY(guarantees.post());
        // The guarantee amount is read from the table, which shows the zero was written and not
        // only displayed.
        QCOMPARE(base->value("select MONTANCAUTION from CAUTION").toDouble(), 0.0);
    }

    void chequeBooks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("cheques");
        QTest::addColumn<QString>("error");
        // Bounds are read as numbers, so cheques are stored without their leading zeros: "0012" to
        // "0015" gives 12 to 15.
        QTest::newRow("leading zeros") << "0012" << "0015" << QStringList{"12", "13", "14", "15"} << "";
        // Blanks around a bound are ignored.
        QTest::newRow("blanks") << " 100 " << "104" << QStringList{"100", "101", "102", "103", "104"} << "";
        // A first number above the last is no error: the post succeeds and writes no cheque.
        QTest::newRow("first after last") << "5" << "3" << QStringList{} << "";
        // A bound that is not a number refuses the post with this message.
        QTest::newRow("not a number") << "12A" << "15" << QStringList{} << "Numéro de chèque invalide : « 12A » ; un nombre est attendu.";
    }

    void chequeBooks()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, cheques);
        QFETCH(QString, error);
        Dataset &books = newChequeBook(first, last);
        QCOMPARE(books.value("CODE_COMPTE").toString(), QStringLiteral("BQ1"));
        auto stored = [&] {
            // Sorted by book and then by NUMERO cast to an integer, since a text order would put
            // "10" before "9". A cheque that is not Valable or not on BQ1 replaces the list with a
            // marker so the comparison fails.
            QSqlQuery q = base->exec("select NUMERO, ETAT, NUMEROCOMPTE from CHEQUE order by CODE_CARNET, cast(NUMERO as integer)");
            QStringList numbers;
            while (q.next()) {
                numbers << q.value(0).toString();
                if (q.value(1).toString() != "Valable" || q.value(2).toString() != "BQ1")
                    return QStringList{"wrong state or account"};
            }
            return numbers;
        };
        // On error nothing is written: the book stays in Insert and neither table gains a row.
        if (!error.isEmpty()) {
            QVERIFY(!books.post());
            QCOMPARE(books.lastError(), error);
            QCOMPARE(books.state(), Dataset::State::Insert);
            QCOMPARE(base->value("select count(*) from CARNET_CHEQUE").toInt(), 0);
            QCOMPARE(stored(), QStringList{});
            return;
        }
        QVERIFY2(books.post(), qPrintable(books.lastError()));
        QCOMPARE(stored(), cheques);
        // Removing a book whose cheques are all still Valable deletes the cheques along with it.
        QVERIFY(books.remove());
        QCOMPARE(stored(), QStringList{});
    }

    // A book whose cheques cannot all be written leaves neither book nor cheques.
    void usedChequeKeepsItsBook()
    {
        Dataset &books = newChequeBook("1", "3");
        QVERIFY2(books.post(), qPrintable(books.lastError()));
        // Putting cheque 2 in circulation makes it a used cheque. The remove is then refused,
        // naming the one cheque, and the book and all three cheques stay.
        base->exec("update CHEQUE set ETAT = 'En circulation' where NUMERO = '2'");
        QVERIFY(!books.remove());
        QCOMPARE(books.lastError(), QStringLiteral("Suppression impossible : ce carnet est encore cité par 1 chèque utilisé."));
        QCOMPARE(base->value("select count(*) from CHEQUE").toInt(), 3);
        QCOMPARE(base->value("select count(*) from CARNET_CHEQUE").toInt(), 1);
    }

    void chequeBookIsWholeOrNothing()
    {
        // A cheque 3 already stored for BQ1 under book 1 makes the post of cheques 1 to 5 fail.
        // The test expects no book and only the seeded cheque, so the book and the cheques written
        // before the failure are all undone.
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BQ1', 1, '3', 'Annulé')");
        Dataset &books = newChequeBook("1", "5");
        QVERIFY(!books.post());
        QCOMPARE(books.state(), Dataset::State::Insert);
        QCOMPARE(base->value("select count(*) from CARNET_CHEQUE").toInt(), 0);
        QCOMPARE(base->value("select count(*) from CHEQUE").toInt(), 1);
    }

    // A party or representative that documents still name stays, with the reason.
    void namedRecordsCannotBeDeleted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message"); // empty: deleted
        const QString client = "insert into CLIENT (CLIENT, IDENTITE, REPRESENTANT) values (5, 'Sotudis', 'R1')";
        // The message counts each kind of document that names the record: two invoices and one
        // payment.
        QTest::newRow("customer with documents")
            << "Iclient"
            << QStringList{client, "insert into CLIFACTURE (NFACTURE, CLIENT) values (1, 5)",
                           "insert into CLIFACTURE (NFACTURE, CLIENT) values (2, 5)",
                           "insert into CLIENTREG (NREGLEMENT, CLIENT) values (1, 5)"}
            << "Suppression impossible : ce client est encore cité par 2 factures et 1 règlement.";
        QTest::newRow("customer without") << "Iclient" << QStringList{client} << "";
        QTest::newRow("representative of a customer")
            << "irepresentant" << QStringList{"insert into REPRESENTANT (CODE) values ('R1')", client}
            << "Suppression impossible : ce représentant est encore cité par 1 client.";
        QTest::newRow("supplier with a credit note")
            << "Ifournisseur"
            << QStringList{"insert into FOURNIS (FOURNIS) values (3)", "insert into FRSAVOIR (NUMERO, FOURNIS) values (1, 3)"}
            << "Suppression impossible : ce fournisseur est encore cité par 1 avoir.";
        const QStringList deposited{
            client, "insert into CLIENTREG (NREGLEMENT, CLIENT) values (1, 5)",
            "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT) values (1, 7, 'Chèque', 100)",
            "insert into VERSEMENTCHEQUE (LG, CODECOMPTE) values (1, 'BQ1')",
            "insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, NUMEROREGLEMENT, LGREGLEMENT, MONTANT) "
            "values (1, 1, 1, 7, 100)"};
        QTest::newRow("payment with a deposited cheque")
            << "Iregclient" << deposited
            << "Suppression impossible : ce règlement est encore cité par 1 versement de chèque.";
        QTest::newRow("deposited payment line")
            << "ICLIENTREGDETAIL" << deposited
            << "Suppression impossible : cette ligne est encore citée par 1 versement de chèque.";
    }
    void namedRecordsCannotBeDeleted()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        for (const QString &row : rows)
            base->exec(row);
        // The reglement parameter is set whatever the dataset, so the payment-line case opens on
        // payment 1's lines.
        dataset(name).setParam("reglement", 1);
        Dataset &d = opened(name);
        QCOMPARE(d.rowCount(), 1);
        // remove succeeds exactly when no message is expected, and lastError must then be empty.
        QCOMPARE(d.remove(), message.isEmpty());
        QCOMPARE(d.lastError(), message);
        // Closing and reopening reads the table again, so the row count shows what was really
        // deleted.
        d.close();
        QCOMPARE(opened(name).rowCount(), message.isEmpty() ? 0 : 1);
    }

    void queryMaxForOwnNumbering()
    {
        base->exec("insert into AGENDA (NUMERO, HEURE) values (8, 9.5)");
        auto &datasets = base->module().datasets();
        // InitialiserQueryMax leaves QueryMaxNumero with no SQL, so the caller supplies its own
        // max query; here it reads 8 from AGENDA.
        datasets.InitialiserQueryMax();
        Dataset &query = datasets["QueryMaxNumero"];
        QVERIFY(query.sql().isEmpty());
        query.setSql("select max(numero) as MaxNumero from agenda");
        QVERIFY(query.open());
        QCOMPARE(query.value("MaxNumero").toInt(), 8);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
