/*
 * Provokes each kind of refusal from the engine on a real database and checks two things: the
 * sentence the clerk reads, and that the engine's own words are still in the detail. initTestCase
 * builds one TestDatabase for every row and adds the constraints, domain, exception, trigger, seed
 * rows and captions that the statements collide with. refusalSpeaksFrench_data pairs each
 * statement and its bound values with the expected French message and a fragment of the engine's
 * text. refusalSpeaksFrench runs the statement through the session under a Session::Write and
 * requires a StoreError. It then splits the error's message with EngineRefusal::withoutDetail and
 * EngineRefusal::detail.
 */
#include "EngineRefusal.h"
#include "FieldCaptions.h"
#include "Session.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QTest>

// Each refusal of the engine, provoked on a real database, as the clerk reads it; the
// engine's own words stay in the detail for the administrator.
class TestEngineRefusal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

private slots:
    // Runs once before all rows, so the database and everything it adds are shared by every row of
    // refusalSpeaksFrench.
    void initTestCase()
    {
        base = std::make_unique<TestDatabase>();
        for (const char *statement : {
                 "alter table CLIFACTURE add constraint FK_CLIFACTURE_CLIENT foreign key (CLIENT) references CLIENT",
                 "alter table CLIAVOIR add constraint CK_CLIAVOIR_TOTAL check (TOTAL >= 0)",
                 "create domain D_TAUX as integer check (value between 0 and 100)",
                 "alter table CLIENT add REMISE D_TAUX",
                 "create exception E_CAISSE_CLOTUREE 'Caisse clôturée'",
                 "create trigger CAISSE_CLOTUREE for CAISSE before delete as begin"
                 " if (old.LIBELLE = 'Fermée') then exception E_CAISSE_CLOTUREE"
                 " 'La caisse Fermée est clôturée : elle ne peut pas être supprimée.'; end",
                 "insert into CLIENT (CLIENT, IDENTITE) values (1, 'Alpha')",
                 "insert into CLIFACTURE (NFACTURE, CLIENT) values (31, 1)",
                 "insert into CLIENTREGFACT (NREGLEMENT, NFACTURE) values (5, 31)",
                 "insert into CLIENTREGDETAIL (NREGLEMENT, LG) values (17, 23)",
                 "insert into COMPTE_BANCAIRE (CODE_COMPTE) values ('STB')",
                 "insert into CAISSE (LIBELLE) values ('Fermée')",
             })
            base->exec(QString::fromUtf8(statement));
        // As the screens would declare them.
        FieldCaptions::declare("CLIENT", "IDENTITE", "Raison sociale");
        // The expected message of the "required, caption" row shows this caption as « Code
        // représentant », without its trailing colon.
        FieldCaptions::declare("REPRESENTANT", "CODE", "Code représentant:");
        // In the two-column key message NREGLEMENT appears as « Règlement ». NFACTURE, which has
        // no caption, appears under its column name.
        FieldCaptions::declare("CLIENTREGFACT", "NREGLEMENT", "Règlement");
    }

    // Each row gives a statement, the values bound to its placeholders (empty when it has none),
    // the exact message without detail, and a fragment that the detail must contain, compared
    // ignoring case.
    void refusalSpeaksFrench_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("engineWords"); // kept in the detail

        // IDENTITE holds at most 40 characters and TELEPHONE at most 20, as the expected messages
        // state, so 45 and 25 characters go over by 5 each.
        const QString longName = QString(45, u'x'), longPhone = QString(25, u'9');
        // A numeric key is shown bare, while the text key of the next row is shown inside « ».
        QTest::newRow("primary key, number") << "insert into CLIFACTURE (NFACTURE) values (31)" << QVariantList{}
                                             << "Le numéro 31 existe déjà dans les factures clients."
                                             << "PK_CLIFACTURE";
        QTest::newRow("primary key, text") << "insert into COMPTE_BANCAIRE (CODE_COMPTE) values (?)"
                                           << QVariantList{"STB"} << "« STB » existe déjà dans les comptes bancaires."
                                           << "PK_COMPTE_BANCAIRE";
        QTest::newRow("primary key of two columns")
            << "insert into CLIENTREGFACT (NREGLEMENT, NFACTURE) values (5, 31)" << QVariantList{}
            << "La clé (Règlement 5, NFACTURE 31) existe déjà dans les imputations de règlements clients."
            << "PK_CLIENTREGFACT";
        QTest::newRow("unique index") << "insert into CLIENTREGDETAIL (NREGLEMENT, LG) values (18, 23)"
                                      << QVariantList{}
                                      << "Le numéro 23 existe déjà dans les lignes de règlements clients."
                                      << "IX_CLIENTREGDETAIL_LG";
        // The same foreign key gives one sentence for a delete and another for a change of the
        // referred key in the next row.
        QTest::newRow("still referred to, deleted")
            << "delete from CLIENT where CLIENT = 1" << QVariantList{}
            << "Ce client est encore utilisé par des factures clients : il ne peut pas être supprimé."
            << "FK_CLIFACTURE_CLIENT";
        QTest::newRow("still referred to, renumbered")
            << "update CLIENT set CLIENT = 2 where CLIENT = 1" << QVariantList{}
            << "Ce client est encore utilisé par des factures clients : son code ne peut pas changer."
            << "FK_CLIFACTURE_CLIENT";
        // The value 55 is bound as a parameter, yet it still appears in the message.
        QTest::newRow("referring to none") << "insert into CLIFACTURE (NFACTURE, CLIENT) values (?, ?)"
                                           << QVariantList{40, 55} << "Le client n° 55 n'existe pas."
                                           << "FK_CLIFACTURE_CLIENT";
        // Without a caption the column name CLIENT is used, and the engine's detail also names the
        // column.
        QTest::newRow("required, no caption")
            << "insert into CLIENT (IDENTITE) values ('Sans code')" << QVariantList{} << "« CLIENT » est obligatoire."
            << "CLIENT";
        // Here the engine's detail only has to contain "validation error", while the message uses
        // the declared caption.
        QTest::newRow("required, caption") << "insert into REPRESENTANT (NOMPRENOM) values ('Sans code')"
                                           << QVariantList{} << "« Code représentant » est obligatoire."
                                           << "validation error";
        // REMISE is checked by the domain D_TAUX (0 to 100) added in initTestCase, and it has no
        // caption, so its column name shows.
        QTest::newRow("refused by a domain") << "update CLIENT set REMISE = 150" << QVariantList{}
                                             << "La valeur « 150 » n'est pas acceptée pour « REMISE »."
                                             << "REMISE";
        QTest::newRow("check") << "insert into CLIAVOIR (NAVOIR, TOTAL) values (1, -5)" << QVariantList{}
                               << "L'enregistrement ne respecte pas une règle de la base sur les avoirs clients."
                               << "CK_CLIAVOIR_TOTAL";
        // Bound values with a captioned column: the message gives the caption, the limit of 40 and
        // the 45 characters given.
        QTest::newRow("too long, inserted")
            << "insert into CLIENT (CLIENT, IDENTITE) values (?, ?)" << QVariantList{7, longName}
            << "Valeur trop longue pour « Raison sociale » : 40 caractères au "
               "plus, 45 donnés."
            << "string right truncation";
        // Only TELEPHONE is named, so the 30-character address is not what the message reports.
        QTest::newRow("too long, updated") << "update CLIENT set ADRESSE = ?, TELEPHONE = ? where CLIENT = ?"
                                           << QVariantList{QString(30, u'a'), longPhone, 1}
                                           << "Valeur trop longue pour « TELEPHONE » : 20 caractères au plus, "
                                              "25 donnés."
                                           << "string right truncation";
        // With the text written in the statement and no parameter, no column is named and only the
        // lengths remain.
        QTest::newRow("too long, written in the statement")
            << QString("update CLIENT set TELEPHONE = '%1'").arg(longPhone) << QVariantList{}
            << "Valeur trop longue : 20 caractères au plus, 25 donnés."
            << "expected length 20";
        // The autonomous transaction updates the row that the enclosing block has just updated, so
        // a single statement produces a concurrent update conflict.
        QTest::newRow("two transactions")
            << "execute block as begin update CLIENT set ADRESSE = 'A' where CLIENT = 1;"
               " in autonomous transaction do update CLIENT set ADRESSE = 'B' where CLIENT = 1; end"
            << QVariantList{} << "Un autre poste modifie cet enregistrement en ce moment : réessayez."
            << "update conflicts with concurrent update";
        // The trigger's exception text reaches the clerk unchanged; the exception's name stays in
        // the detail.
        QTest::newRow("exception of the database") << "delete from CAISSE where LIBELLE = 'Fermée'" << QVariantList{}
                                                   << "La caisse Fermée est clôturée : elle ne peut pas être supprimée."
                                                   << "E_CAISSE_CLOTUREE";
        // Division by zero shares one message with numeric overflow.
        QTest::newRow("arithmetic") << "update CLIENT set REPORT = 1 / 0" << QVariantList{}
                                    << "Un nombre dépasse les limites permises, ou une division par zéro a été "
                                       "demandée."
                                    << "divide by zero";
        // Syntax errors, unknown objects and any other refusal get general sentences; the engine's
        // words are still checked in the detail.
        QTest::newRow("syntax") << "selec 1 from RDB$DATABASE" << QVariantList{} << "L'instruction SQL est mal écrite."
                                << "Token unknown";
        QTest::newRow("unknown table") << "select * from NULLEPART" << QVariantList{}
                                       << "L'instruction SQL nomme une table, une colonne ou un objet qui n'existe pas."
                                       << "NULLEPART";
        QTest::newRow("anything else") << "drop table NULLEPART" << QVariantList{}
                                       << "Le serveur de base de données a refusé l'opération."
                                       << "NULLEPART";
    }

    // Runs one row: the statement must fail with a StoreError, or the row fails at the QFAIL.
    void refusalSpeaksFrench()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        QFETCH(QString, engineWords);
        Session &session = base->module().session();
        // The Write object lives for the rest of the function, so the statement runs while it is
        // held.
        Session::Write write(session);
        try {
            session.exec(sql, values);
            QFAIL("the engine took the statement");
        } catch (const StoreError &error) {
            // The clerk's part must match exactly, while the detail below only has to contain the
            // engine's words; on failure the whole detail is printed.
            QCOMPARE(EngineRefusal::withoutDetail(error.message()), message);
            const QString detail = EngineRefusal::detail(error.message());
            QVERIFY2(detail.contains(engineWords, Qt::CaseInsensitive), qPrintable(detail));
        }
    }
};

// Provides main for the test object and runs every slot in order.
QTEST_MAIN(TestEngineRefusal)
#include "tst_enginerefusal.moc"
