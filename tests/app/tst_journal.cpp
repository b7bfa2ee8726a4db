/*
 * Checks the change journal on a demonstration company filled for today. Writes to the finance
 * tables are journalled with their old and new values and the person named on the module. Entries
 * cannot be altered, the archival empties the journal into a file, an initialisation counts as one
 * event, and a record's history and the period's report can be read back. All cases share one
 * database and run in declaration order, and later cases rely on earlier ones.
 * deletedRowsAndSecrets deletes rows created in initTestCase, and the archive is expected to hold
 * the text written by everyTableJournalled. historyOfARecord builds its own fresh database so that
 * these earlier changes do not touch it.
 */
#include "DemoCompany.h"
#include "Historique.h"
#include "Journal.h"
#include "ReportCatalogue.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

// The journal of changes on the demonstration company: every finance table's writes with
// their old and new values, written by the database whoever writes; events of their own;
// entries that nothing but the archival removes; a record's history and the period's report.
class TestJournal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // The demo is filled for today, and ofTable reads from today to today, so every demo write
    // falls inside the window it reads.
    const QDate today = QDate::currentDate();

    Session &session() { return base->module().session(); }
    // Only the date bounds and the table are given as criteria. Cases take back() as the newest
    // entry, so they rely on the order in which lire returns entries.
    std::vector<Journal::Entree> ofTable(const QString &table)
    {
        return Journal::lire(session(), {today, today, {}, table, {}});
    }
    int entries() { return base->value("select count(*) from JOURNAL").toInt(); }

    // A value as the journal types it: a date without its time of day, a text without its padding.
    static QVariant plain(const QVariant &value)
    {
        // Null stays null rather than becoming an empty string, so a null before-value compares
        // with a null avant.
        if (value.isNull())
            return {};
        // For example, a value read as 2027-01-31 00:00 becomes the QDate 2027-01-31. A CHAR value
        // "ATB" padded with trailing spaces is trimmed back to "ATB".
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().time() == QTime(0, 0))
            return value.toDateTime().date();
        if (value.typeId() == QMetaType::QString)
            return value.toString().trimmed();
        return value;
    }

private slots:
    void initTestCase()
    {
        base = std::make_unique<TestDatabase>();
        DemoCompany::fill(base->db(), today);
        // Every later write is journalled under this name, as everyTableJournalled checks.
        base->module().nommerPersonne(QStringLiteral("Amel Saidi"));
        // The raw value 'empreinte' lets deletedRowsAndSecrets prove that no entry ever holds it.
        base->exec("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values ('07', 'Sami', 'empreinte')");
        base->exec("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values ('07', 'Historique')");
    }
    void cleanupTestCase() { base.reset(); }

    // Each table's rows were journalled as the demo wrote them, and a change of one of its
    // columns is journalled with what it held and what it holds, typed as the column.
    void everyTableJournalled_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // One text, one amount and one date serve many rows. The row's value must come back as
        // avant and apres in the type the column is journalled with.
        const QVariant text = QStringLiteral("Corrigé à la main"), amount = 1234.5, day = QDate(2027, 1, 31);
        const std::initializer_list<std::tuple<const char *, const char *, QVariant>> cases = {
            {"CLIENT", "ADRESSE", text},
            {"REPRESENTANT", "TELEPHONE", QStringLiteral("71 000 000")},
            {"FOURNIS", "ADRESSE", text},
            {"CLIFACTURE", "TOTAL", amount},
            {"CLIAVOIR", "REFERENCECOM", QStringLiteral("AV-9")},
            {"FRSFACTURE", "DATELE", day},
            {"FRSAVOIR", "REFERENCE", QStringLiteral("AF-9")},
            {"CLIENTREG", "DATELE", day},
            {"CLIENTREGDETAIL", "BANQUE", QStringLiteral("ATB")},
            {"CLIENTREGFACT", "DATELE", day},
            {"CLIENTREGIMPAYE", "MONTANT", amount},
            {"FRSREG", "DATELE", day},
            {"FRSREGDETAIL", "ECHEANCE", day},
            {"FRSREGFACT", "DATELE", day},
            {"ENGAGEMENTS", "LIBELLE", text},
            {"COMPTE_BANCAIRE", "AGENCE", QStringLiteral("Lac 2")},
            {"CARNET_CHEQUE", "DATELE", day},
            {"CHEQUE", "LIBELLE", text},
            {"EMISSION_CHEQUE", "DATE_ECHEANCE", day},
            {"EMISSION_EFFET", "LIEU", QStringLiteral("Sfax")},
            {"VERSEMENT", "NUMERO_BORDEREAU", QStringLiteral("B-77")},
            {"VERSEMENTCHEQUE", "BORDOREAU", QStringLiteral("B-78")},
            {"VERSEMENTCHEQUEDETAIL", "LIEU", QStringLiteral("Sousse")},
            {"VERSEMENTEFFET", "BORDEREAU", QStringLiteral("B-79")},
            {"VERSEMENTEFFETDETAIL", "AVAL", QStringLiteral("O")},
            {"RETRET", "DATE_VALEUR", day},
            {"VIREMENT", "NUMEROPIECE", QStringLiteral("V-12")},
            {"IMPUTATION_FRAIS", "DATE_VALEUR", day},
            {"FRAISBANCAIRES", "LIBELLE", QStringLiteral("Frais de tenue")},
            {"CHEQUE_ANNULER", "DATE_ANNULATION", day},
            {"AUTORISATION", "MONTANT_AUTORISE", amount},
            {"CAUTION", "LIBELLE", text},
            {"CAISSE", "LIBELLE", QStringLiteral("Caisse annexe")},
            {"TYPE_DEPENSE", "LIBELLE", QStringLiteral("Frais de réception")},
            {"DEPENSE", "MONTANT", amount},
            {"ALIMENTATION_CAISSE", "DATE_ALIMENTATION", day},
            {"UTILISATEUR", "IDENTITE", QStringLiteral("Sami Trabelsi")},
            {"UTILISATEURAUTORISATION", "MENU", QStringLiteral("Agenda")},
            {"SOCIETE", "TELEPHONE", QStringLiteral("71 111 111")},
        };
        for (const auto &[table, column, value] : cases)
            QTest::newRow(table) << table << column << value;
    }
    void everyTableJournalled()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        const std::vector<Journal::Entree> written = ofTable(table);
        QVERIFY2(!written.empty(), "the demo's rows are journalled as written");

        // Firebird's rdb$db_key picks the same physical row for both the read and the update
        // without knowing the table's key.
        const QString first = QStringLiteral("(select first 1 rdb$db_key from %1 order by rdb$db_key)").arg(table);
        const QVariant before =
            plain(base->value(QStringLiteral("select %1 from %2 where rdb$db_key = %3").arg(column, table, first)));
        // This single update is the newest entry of the table, so back() below is its entry.
        base->exec(QStringLiteral("update %1 set %2 = ? where rdb$db_key = %3").arg(table, column, first), {value});
        const Journal::Entree changed = ofTable(table).back();
        QCOMPARE(changed.operation, QChar(u'U'));
        QCOMPARE(changed.personne, QStringLiteral("Amel Saidi"));
        QVERIFY(!changed.cle.isEmpty());
        const auto change = std::find_if(changed.changements.begin(), changed.changements.end(),
                                         [&](const Journal::Changement &c) { return c.colonne == column; });
        QVERIFY(change != changed.changements.end());
        // before went through plain, so padding or a midnight time does not make an equal value
        // compare unequal.
        QCOMPARE(change->avant, before);
        QCOMPARE(change->apres, value);
    }

    // Deleted rows keep what they held; a password hash is said changed, never shown.
    void deletedRowsAndSecrets()
    {
        base->exec("delete from UTILISATEURAUTORISATION where MATRICULE = '07'");
        const Journal::Entree deleted = ofTable("UTILISATEURAUTORISATION").back();
        QCOMPARE(deleted.operation, QChar(u'D'));
        // The key joins the user's number and the menu, as the change made by everyTableJournalled
        // left it.
        QCOMPARE(deleted.cle, QStringLiteral("07/Agenda"));
        for (const Journal::Entree &e : ofTable("UTILISATEUR"))
            for (const Journal::Changement &c : e.changements)
                if (c.colonne == "MOTPASSE")
                    QCOMPARE(c.apres, QVariant(QStringLiteral("***")));
        // containing searches the whole encoded text, so the raw password appears in no column of
        // any entry.
        QVERIFY(!base->value("select count(*) from JOURNAL where CHANGEMENTS containing 'empreinte'").toBool());
    }

    void rolledBackChangesLeaveNothing()
    {
        const int before = entries();
        // Entries written inside the transaction are undone with it, so the count returns to its
        // earlier value.
        QVERIFY(base->db().transaction());
        QSqlQuery(base->db()).exec("update CLIENT set ADRESSE = 'Annulée'");
        QVERIFY(base->db().rollback());
        QCOMPARE(entries(), before);
    }

    // Nothing alters an entry, not even the database's owner outside the archival; the
    // archival writes every entry to its file before removing it, and says so.
    void onlyTheArchivalRemovesEntries()
    {
        // Both statements must be refused by the database with the named error. The rollback after
        // each one keeps the failed transaction from carrying into the next statement.
        for (const char *statement : {"update JOURNAL set PERSONNE = 'Personne'", "delete from JOURNAL"}) {
            QSqlQuery query(base->db());
            QVERIFY2(!query.exec(QString::fromLatin1(statement)), statement);
            QVERIFY(query.lastError().text().contains("JOURNAL_INALTERABLE"));
            base->db().rollback();
        }
        const int before = entries();
        const QString file = base->folder() + "/journal.csv";
        // A cutoff of tomorrow covers every entry written today, so the returned count equals the
        // entry count. Only the archival's own event remains afterwards.
        QCOMPARE(Journal::archiver(session(), today.addDays(1), file), before);
        QCOMPARE(entries(), 1);
        QFile archived(file);
        QVERIFY(archived.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(archived.readAll());
        QVERIFY(content.startsWith("ID;MOMENT;PERSONNE;POSTE;TABLE;CLE;OPERATION;CHAMP;AVANT;APRES\n"));
        QVERIFY(content.contains(";Leila Ben Ammar;"));
        QVERIFY(content.contains(";Corrigé à la main\n"));
        // An empty table criterion reads events, which belong to no table.
        const Journal::Entree archival = ofTable({}).back();
        QCOMPARE(archival.operation, QChar(u'E'));
        QCOMPARE(archival.cle, QStringLiteral("Archivage du journal"));
    }

    // An initialisation is one event: the rows it empties are not journalled one by one.
    void initialisationIsOneEvent()
    {
        const int before = entries();
        {
            // Silencing comes before the procedure so its deletions go unjournalled. The event is
            // written in the same write, and the closing brace ends it before the count.
            Session::Write write(session());
            Journal::taireInitialisation(session());
            session().exec("execute procedure INITIALISATIONMVT");
            Journal::evenement(session(), "Initialisation des mouvements", "sauvegarde.fbk");
            write.commit();
        }
        QCOMPARE(entries(), before + 1);
        // The silencing lasted only that transaction, so this update is journalled again.
        base->exec("update CLIENT set ADRESSE = 'Après'");
        QVERIFY2(entries() > before + 1, "the next transaction is journalled again");
    }

    // The history of a demo payment: who entered it, its lines with it, newest first.
    void historyOfARecord()
    {
        // A fresh database, untouched by the archival and the initialisation above.
        TestDatabase demo;
        DemoCompany::fill(demo.db(), today);
        const int payment = demo.value("select min(NREGLEMENT) from CLIENTREG").toInt();
        // The key is passed as text. The result also includes the payment's detail lines, as the
        // CLIENTREGDETAIL check shows.
        const auto entries = Journal::historique(demo.module().session(), "CLIENTREG", QString::number(payment));
        QVERIFY(entries.size() > 1);
        QVERIFY(std::is_sorted(entries.begin(), entries.end(),
                               [](const Journal::Entree &a, const Journal::Entree &b) { return a.id > b.id; }));
        QVERIFY(std::any_of(entries.begin(), entries.end(),
                            [](const Journal::Entree &e) { return e.table == "CLIENTREGDETAIL"; }));
        // Entries are sorted newest first, so the oldest, the insert by the demo's person, is
        // last.
        QCOMPARE(entries.back().operation, QChar(u'I'));
        QCOMPARE(entries.back().personne, QStringLiteral("Leila Ben Ammar"));

        // In the screen's grid, column 1 shows the person and column 4 a label such as "Ligne 2"
        // for detail rows.
        Historique screen(entries, "CLIENTREG", "Règlement");
        QTableWidget *grid = screen.table();
        QStringList people, lines;
        for (int row = 0; row < grid->rowCount(); ++row) {
            people << grid->item(row, 1)->text();
            lines << grid->item(row, 4)->text();
        }
        QVERIFY(people.contains("Leila Ben Ammar"));
        QVERIFY(lines.filter(QRegularExpression("^Ligne \\d+$")).size() > 0);

        const ReportCommand *report = ReportCatalogue::find("Journal des Modifications");
        QVERIFY(report);
        const PreparedReport prepared =
            report->build(demo.module(), {.du = today, .au = today, .utilisateur = "Karim Jaziri", .table = "FRSREG"});
        QVERIFY(prepared.rows->has(0));
        for (int row = 0; prepared.rows->has(row); ++row) {
            QCOMPARE(prepared.rows->value(row, "PERSONNE").toString(), QStringLiteral("Karim Jaziri"));
            QCOMPARE(prepared.rows->value(row, "NOMTABLE").toString(), QStringLiteral("FRSREG"));
        }
    }

    // The decoding reads what the rules write, whatever the texts hold.
    void decodesAnyText()
    {
        // As the expectations show, a length prefix lets a value hold a colon: "3:a:b" yields
        // "a:b". "2:😀x" yields two characters, so the count is in code points, not UTF-16 units.
        const QList<Journal::Changement> changes = Journal::decode("A ~3:a:bB 2:😀x~");
        QCOMPARE(changes.size(), 2);
        QVERIFY(changes[0].avant.isNull());
        QCOMPARE(changes[0].apres, QVariant(QStringLiteral("a:b")));
        QCOMPARE(changes[1].avant, QVariant(QStringLiteral("😀x")));
        // A declared length of 9 runs past the five characters that follow, which must throw
        // StoreError.
        QVERIFY_THROWS_EXCEPTION(StoreError, Journal::decode("A 9:court"));
    }
};

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
