#include "MessageRecorder.h"
#include "QueryRows.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportView.h"
#include "SampleStatement.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TestDatabase.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Enough rows for many pages and many blocks of the temporary file.
constexpr int lineCount = 2000;
const QString lines = QStringLiteral("select DATEE, TYPEE, LIBELLE, DEBIT, CREDIT, DATEEECHE from LIGNE order by ID");

QStringList textsOf(const PrintedPage &page)
{
    QStringList texts;
    for (const PrintedText &text : page.texts)
        texts << text.text;
    return texts;
}

} // namespace

// A report over a query read as its pages are laid out: the same pages as over rows read
// beforehand, the first page from the first rows alone, earlier pages read back.
class TestQueryRows : public QObject {
    Q_OBJECT

    TestDatabase base;
    const TableRows expected = SampleStatement::rows(lineCount);

    Session &session() { return base.module().session(); }

private slots:
    void initTestCase()
    {
        base.exec("create table LIGNE (ID integer not null primary key, DATEE timestamp, TYPEE integer, LIBELLE varchar(60),"
                  " DEBIT double precision, CREDIT double precision, DATEEECHE timestamp)");
        Session::Write write(session());
        for (int i = 0; i < lineCount; ++i) {
            QVariantList values{i};
            for (const QString field : {"DATEE", "TYPEE", "LIBELLE", "DEBIT", "CREDIT", "DATEEECHE"})
                values << expected.value(i, field);
            session().exec("insert into LIGNE values (?, ?, ?, ?, ?, ?, ?)", values);
        }
        write.commit();
    }

    // Every page, the running balance and the totals at the end as over rows read at once;
    // a second layout over the same rows reads them back from the start.
    void laysOutTheSamePages()
    {
        const QueryRows rows(session(), lines);
        ReportLayout streamed(SampleStatement::definition(), rows, QLocale::c());
        ReportLayout held(SampleStatement::definition(), expected, QLocale::c());
        for (int pass = 0; pass < 2; ++pass) {
            streamed.restart();
            held.restart();
            int pages = 0;
            while (const std::optional<PrintedPage> page = held.nextPage()) {
                const std::optional<PrintedPage> same = streamed.nextPage();
                QVERIFY(same);
                QCOMPARE(textsOf(*same), textsOf(*page));
                ++pages;
            }
            QVERIFY(!streamed.nextPage());
            QCOMPARE(pages, 45);
        }
        QCOMPARE(rows.rowsRead(), lineCount);
    }

    // The preview shows its first page having taken from the engine no more than the
    // first blocks of rows; back on the first page after the last, it draws the same page.
    void previewReadsTheFirstRowsAlone()
    {
        const QueryRows rows(session(), lines);
        ReportView view(SampleStatement::definition(), rows, QLocale::c());
        // The page keeps its width when the count of pages brings the scroll bar.
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(800, 600);
        const QImage first = view.viewport()->grab().toImage();
        QVERIFY2(rows.rowsRead() <= 2 * QueryRows::blockSize, qPrintable(QString::number(rows.rowsRead())));

        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.pageCount(), 45);
        QCOMPARE(rows.rowsRead(), lineCount);
        const QImage last = view.viewport()->grab().toImage();
        QVERIFY(last != first);
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.viewport()->grab().toImage(), first);
    }

    // A row the engine fails to give stops the report with the engine's message, not
    // with a shorter report.
    void aFailedRowIsAnError()
    {
        const QueryRows rows(session(), "select ID, 1 / (ID - 1500) as R from LIGNE order by ID");
        QVERIFY(rows.has(1499));
        QString refused;
        try {
            rows.has(1500);
        } catch (const StoreError &error) {
            refused = error.message();
        }
        QVERIFY(!refused.isEmpty());
        QVERIFY_THROWS_EXCEPTION(StoreError, rows.has(1500)); // asked again, still an error

        QTemporaryDir dir;
        const QString failing = "select ID as DEBIT, 1 / (ID - 1500) as CREDIT from LIGNE order by ID";
        const QueryRows again(session(), failing);
        ReportLayout layout(SampleStatement::definition(), again, QLocale::c());
        QVERIFY_THROWS_EXCEPTION(StoreError, ReportExport::toPdf(layout, dir.filePath("etat.pdf")));

        // The preview ends at the page the rows stopped on, and says why once.
        MessageRecorder messages;
        messages.start();
        const QueryRows shown(session(), failing);
        ReportView view(SampleStatement::definition(), shown, QLocale::c());
        QCOMPARE(view.pageCount(), 1500 / SampleStatement::rowsPerPage + 1);
        view.resize(800, 600);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.grab();
        view.grab();
        QTRY_COMPARE(messages.texts, QStringList{refused});
        messages.stop();
    }
};

QTEST_MAIN(TestQueryRows)
#include "tst_queryrows.moc"
