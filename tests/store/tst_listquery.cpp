/*
 * Checks the text and parameters that ListQuery::sorted, ListQuery::search and ListQuery::filter
 * build for a list's dataset. Each data row holds a built ListQuery, and queries compares its sql
 * and params members with the expected ones.
 */
#include "ListQuery.h"

#include <QTest>

// Registers ListQuery as a metatype so it can be a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ListQuery)

// The texts a list gives its dataset when the user sorts, searches or filters: values
// travel as parameters, matched as prefixes exactly as typed.
class TestListQuery : public QObject {
    Q_OBJECT

private slots:
    void queries_data()
    {
        QTest::addColumn<ListQuery>("query");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        // A title click sorts ascending and binds nothing.
        QTest::newRow("title click") << ListQuery::sorted("client", "Identite")
                                     << "select * from client Order by Identite" << QVariantMap{};
        // The typed value gets a trailing % and is bound as :valeur cast to varchar(255); a search
        // sorts descending on the searched column.
        QTest::newRow("search") << ListQuery::search("client", "Identite", "SO")
                                << "select * from client Where Identite LIKE cast(:valeur as varchar(255)) Order by Identite DESC"
                                << QVariantMap{{"valeur", "SO%"}};
        // The quote is not doubled or escaped, since the value travels as a parameter.
        QTest::newRow("quote kept as typed") << ListQuery::search("client", "Identite", "Dar d'")
                                             << "select * from client Where Identite LIKE cast(:valeur as varchar(255)) Order by Identite DESC"
                                             << QVariantMap{{"valeur", "Dar d'%"}};
        // The trailing blank is not trimmed, so "a " matches only values beginning with "a "
        // followed by anything.
        QTest::newRow("blank kept") << ListQuery::search("client", "Identite", "a ")
                                    << "select * from client Where Identite LIKE cast(:valeur as varchar(255)) Order by Identite DESC"
                                    << QVariantMap{{"valeur", "a %"}};
        // An empty search drops the where clause and the parameter but keeps the descending order.
        QTest::newRow("empty search lists all, descending")
            << ListQuery::search("client", "Identite", "") << "select * from client Order by Identite DESC" << QVariantMap{};
        // A fourth argument replaces the whole order clause as given, with no DESC added.
        QTest::newRow("own search order")
            << ListQuery::search("CLIENTREG", "Client", "4", "Client,NREGLEMENT DESC")
            << "select * from CLIENTREG Where Client LIKE cast(:valeur as varchar(255)) Order by Client,NREGLEMENT DESC"
            << QVariantMap{{"valeur", "4%"}};
        // The empty client1 filter is skipped and parameters are numbered by kept filter, so
        // identite, third in the list, gets f2; kept filters are joined with "and".
        QTest::newRow("filters, empty ones left out")
            << ListQuery::filter("Client", {{"CLIENT", "1"}, {"client1", ""}, {"identite", "Dar"}}, "CLient")
            << "select * from Client Where CLIENT LIKE cast(:f1 as varchar(255)) and identite LIKE cast(:f2 as varchar(255)) Order by CLient DESC"
            << QVariantMap{{"f1", "1%"}, {"f2", "Dar%"}};
        // With every filter empty, no where clause and no parameter remain.
        QTest::newRow("no filter") << ListQuery::filter("Client", {{"CLIENT", ""}}, "CLient")
                                   << "select * from Client Order by CLient DESC" << QVariantMap{};
    }

    void queries()
    {
        QFETCH(ListQuery, query);
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        QCOMPARE(query.sql, sql);
        QCOMPARE(query.params, params);
    }
};

// Provides a main without a GUI application for this test object.
QTEST_GUILESS_MAIN(TestListQuery)
#include "tst_listquery.moc"
