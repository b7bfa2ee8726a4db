/*
 * Data-driven Qt tests run the withdrawal, transfer and fee screens, each built through a factory
 * function carried as test data, so one test body covers every operation kind. They check the
 * defaults of a new row, the bank fields filled when account BIAT is chosen, the single line
 * RELEVE_COMPTE returns after posting, the refusal of zero and negative amounts, and the fee
 * types' list opened from the fee. init pins today to 10/03/2026 and seeds one account and two fee
 * types before recording messages; cleanup undoes this in reverse.
 */
#include "Clock.h"
#include "Dataset.h"
#include "ListScreen.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "OperationScreens.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// Withdrawals, transfers and fees: what a posted operation puts on the account's
// statement, and the value date it is stored with.
using namespace WidgetTesting;

using Factory = OperationScreen *(*)(TDataFinance &, QWidget *);
// Declared as a metatype so that a factory function pointer can be a test data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Factory)

class TestOperationScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

    // Sets the account and emits activated so that the screen fills its bank fields as after a
    // user's pick; setting the value alone is not a pick.
    static void choose(LookupCombo *box, const QString &value)
    {
        box->setValue(value);
        emit box->activated(box->currentIndex());
    }

private slots:
    void init()
    {
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('BIAT', 'BIAT', "
                   "'Charguia', '08 006')");
        base->exec("insert into FRAISBANCAIRES (LIBELLE) values ('Frais de virement')");
        base->exec("insert into FRAISBANCAIRES (LIBELLE) values ('Agios débiteurs')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    // Each kind names its own dataset and its own fields for date, value date and account number;
    // emisRecu is set only for transfers, typee is the type the statement line must carry, and
    // debit tells on which side the 125.5 must appear.
    void postedOperationIsOnTheStatement_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("dateField");
        QTest::addColumn<QString>("valueDateField");
        QTest::addColumn<QString>("bankNumberField");
        QTest::addColumn<QString>("emisRecu");
        QTest::addColumn<int>("typee");
        QTest::addColumn<bool>("debit");

        // In these rows a withdrawal, an issued transfer ("1") and a fee are expected in CREDIT
        // with types 7, 8 and 4, and a received transfer ("2") in DEBIT with type 8.
        QTest::newRow("retrait") << &OperationScreens::createWithdrawal << "IRetret"
                                 << "DATE_RETRET"
                                 << "DATE_VALEUR"
                                 << "NCOMPTE" << QString() << 7 << false;
        QTest::newRow("virement émis") << &OperationScreens::createTransfer << "Ivirement"
                                       << "DATELE"
                                       << "DATEVALEUR"
                                       << "NUMEROCOMPTE"
                                       << "1" << 8 << false;
        QTest::newRow("virement reçu") << &OperationScreens::createTransfer << "Ivirement"
                                       << "DATELE"
                                       << "DATEVALEUR"
                                       << "NUMEROCOMPTE"
                                       << "2" << 8 << true;
        QTest::newRow("frais") << &OperationScreens::createFee << "IimputationFrais"
                               << "DATE_IMPUTATION"
                               << "DATE_VALEUR"
                               << "NCOMPTE" << QString() << 4 << false;
    }
    void postedOperationIsOnTheStatement()
    {
        QFETCH(Factory, factory);
        QFETCH(QString, dataset);
        QFETCH(QString, dateField);
        QFETCH(QString, valueDateField);
        QFETCH(QString, bankNumberField);
        QFETCH(QString, emisRecu);
        QFETCH(int, typee);
        QFETCH(bool, debit);

        Dataset &operations = base->module().datasets()[dataset];
        QVERIFY(operations.open());
        QVERIFY(operations.append());
        // Numbered from 1 and dated today, value date included.
        QCOMPARE(operations.value("LG").toInt(), 1);
        QCOMPARE(operations.value(dateField).toDate(), QDate(2026, 3, 10));
        QCOMPARE(operations.value(valueDateField).toDate(), QDate(2026, 3, 10));

        // The operation is dated 05/03, before today, so a stored value date of 05/03 can only
        // come from it.
        operations.setValue(dateField, QDate(2026, 3, 5));
        operations.setValue(valueDateField, QVariant()); // emptied: takes the operation's date
        operations.setValue("MONTANT", 125.5);
        if (!emisRecu.isEmpty())
            operations.setValue("EMISRECU", emisRecu);
        // Built with no parent; the unique_ptr owns and deletes it.
        std::unique_ptr<OperationScreen> screen(factory(base->module(), nullptr));
        QVERIFY(showActive(screen.get()));
        if (!emisRecu.isEmpty()) {
            // The type's reminders stand beside its drop-down, on its row.
            const QWidget *type = screen->fieldWidget("EMISRECU");
            // Vertical centre of the type drop-down in the screen's coordinates; each reminder
            // label must lie within 3 pixels of it and start to its right.
            const int row = type->mapTo(screen.get(), type->rect().center()).y();
            for (const QString note : {"1: Emi", "2: Reçu"}) {
                const auto labels = screen->findChildren<QLabel *>();
                const auto shown = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == note; });
                QVERIFY2(shown != labels.end(), qPrintable(note));
                QVERIFY(std::abs((*shown)->mapTo(screen.get(), (*shown)->rect().center()).y() - row) <= 3);
                QVERIFY((*shown)->mapTo(screen.get(), QPoint()).x() > type->mapTo(screen.get(), QPoint()).x());
            }
        }
        choose(screen->compte(), "BIAT");
        QCOMPARE(operations.value("BANQUE").toString().trimmed(), QStringLiteral("BIAT"));
        QCOMPARE(operations.value(bankNumberField).toString(), QStringLiteral("08 006"));
        screen->valider()->click();
        QVERIFY(!screen->isVisible());
        QVERIFY(messages.texts.isEmpty());

        // Exactly one statement line: the row's type, NREGLEMENT 1 from the row's LG, the
        // operation's date, and the 125.5 on the expected side with 0 on the other.
        QSqlQuery q = base->exec("select TYPEE, NREGLEMENT, DATELE, DEBIT, CREDIT from RELEVE_COMPTE('BIAT')");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), typee);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toDate(), QDate(2026, 3, 5));
        QCOMPARE(q.value(3).toDouble(), debit ? 125.5 : 0.0);
        QCOMPARE(q.value(4).toDouble(), debit ? 0.0 : 125.5);
        QVERIFY(!q.next());
        // The emptied value date was stored as the operation's date, 05/03.
        QCOMPARE(base->value(QStringLiteral("select %1 from %2").arg(valueDateField, operations.table())).toDate(),
                 QDate(2026, 3, 5));
    }

    // The value date, 01/03, precedes the operation date, which defaults to today, 10/03.
    void feeTypeAndEarlyValueDate()
    {
        Dataset &fees = base->module().datasets()["IimputationFrais"];
        QVERIFY(fees.open());
        QVERIFY(fees.append());
        fees.setValue("DATE_VALEUR", QDate(2026, 3, 1));
        fees.setValue("MONTANT", 8.85);
        std::unique_ptr<OperationScreen> screen(OperationScreens::createFee(base->module()));
        QVERIFY(showActive(screen.get()));
        auto *types = qobject_cast<LookupCombo *>(screen->fieldWidget("TYPEFRAIS"));
        // Offered in alphabetical order, not in the order the types were inserted.
        QCOMPARE(types->values(), (QStringList{"Agios débiteurs", "Frais de virement"}));
        choose(types, "Frais de virement");
        choose(screen->compte(), "BIAT");
        screen->valider()->click();
        // A value date before the operation's is told, and kept.
        QCOMPARE(messages.texts, QStringList{"Attention : la date de valeur précède la date de l'opération."});
        QVERIFY(!screen->isVisible());
        QCOMPARE(base->value("select TYPEFRAIS from IMPUTATION_FRAIS").toString().trimmed(),
                 QStringLiteral("Frais de virement"));
        QCOMPARE(base->value("select DATE_VALEUR from IMPUTATION_FRAIS").toDate(), QDate(2026, 3, 1));
    }

    // Money that moves is more than nothing: a negative or zero amount is refused in its
    // field, in French, and nothing is written until it is corrected.
    void amountMustBePositive_data()
    {
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("typed");
        // Three kinds times two amounts give six rows, named like "retrait négatif" and "frais
        // nul".
        for (const auto &[name, factory, dataset, table] :
             std::initializer_list<std::tuple<const char *, Factory, const char *, const char *>>{
                 {"retrait", &OperationScreens::createWithdrawal, "IRetret", "RETRET"},
                 {"virement", &OperationScreens::createTransfer, "Ivirement", "VIREMENT"},
                 {"frais", &OperationScreens::createFee, "IimputationFrais", "IMPUTATION_FRAIS"}}) {
            QTest::addRow("%s négatif", name) << factory << dataset << table << "-750";
            QTest::addRow("%s nul", name) << factory << dataset << table << "0";
        }
    }
    void amountMustBePositive()
    {
        QFETCH(Factory, factory);
        QFETCH(QString, dataset);
        QFETCH(QString, table);
        QFETCH(QString, typed);
        Dataset &rows = base->module().datasets()[dataset];
        QVERIFY(rows.open());
        QVERIFY(rows.append());
        std::unique_ptr<OperationScreen> screen(factory(base->module(), nullptr));
        QVERIFY(showActive(screen.get()));
        choose(screen->compte(), "BIAT");
        QWidget *montant = screen->fieldWidget("MONTANT");
        montant->setFocus();
        // Typed into the focused amount field; validation must refuse it before anything reaches
        // the table.
        QTest::keyClicks(montant, typed);
        screen->valider()->click();
        QCOMPARE(messages.texts, QStringList{"Le montant doit être supérieur à zéro."});
        QVERIFY(screen->isVisible());
        // Focus goes back to the refused amount so that it is corrected there.
        QCOMPARE(QApplication::focusWidget(), montant);
        QCOMPARE(base->value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
        // These keys must end with 750 stored, so the refused text does not stay in front of them.
        QTest::keyClicks(montant, "750");
        screen->valider()->click();
        QVERIFY(!screen->isVisible());
        QCOMPARE_MONEY(base->value(QStringLiteral("select MONTANT from %1").arg(table)).toDouble(), 750.0);
    }

    // The fee types' list opens from the fee: a type added there is picked at once, and
    // renaming it later carries to the fees that name it.
    void feeTypeAddedFromTheFee()
    {
        Dataset &fees = base->module().datasets()["IimputationFrais"];
        QVERIFY(fees.open());
        QVERIFY(fees.append());
        std::unique_ptr<OperationScreen> screen(OperationScreens::createFee(base->module()));
        // Queued before the button opens the modal that holds the fee types' list; the handler
        // adds and posts "Commission" there, then closes the list.
        onNextModal([this](QWidget *holder) {
            Dataset &types = base->module().datasets()["IFraisbancaires"];
            QVERIFY(types.append());
            types.setValue("LIBELLE", "Commission");
            QVERIFY(types.post());
            holder->findChild<ListScreen *>()->close();
        });
        // The button is found by its text and takes focus before the click, as under a user's
        // click, so the test can check where focus goes back.
        for (QPushButton *button : screen->findChildren<QPushButton *>())
            if (button->text() == "Types de Frais") {
                button->setFocus();
                button->click();
            }
        auto *types = qobject_cast<LookupCombo *>(screen->fieldWidget("TYPEFRAIS"));
        // The type added in the list is offered at once, in alphabetical order.
        QCOMPARE(types->values(), (QStringList{"Agios débiteurs", "Commission", "Frais de virement"}));
        // Back in the field: an Enter now must not open the list again.
        QCOMPARE(screen->focusWidget(), types);
        choose(types, "Commission");
        choose(screen->compte(), "BIAT");
        screen->valider()->click();
        QVERIFY(!screen->isVisible());

        Dataset &named = base->module().datasets()["IFraisbancaires"];
        // The new type is now named by the posted fee.
        QVERIFY(named.locate({"LIBELLE"}, {"Commission"}));
        // Removing a type that a fee names is refused.
        QVERIFY(!named.remove());
        QVERIFY(named.edit());
        named.setValue("LIBELLE", "Commission de tenue");
        // Renaming is allowed, and the posted fee's TYPEFRAIS follows the new name.
        QVERIFY2(named.post(), qPrintable(named.lastError()));
        QCOMPARE(base->value("select TYPEFRAIS from IMPUTATION_FRAIS").toString().trimmed(),
                 QStringLiteral("Commission de tenue"));
    }
};

// QTEST_MAIN supplies main and the application object the widgets need.
QTEST_MAIN(TestOperationScreens)
#include "tst_operationscreens.moc"
