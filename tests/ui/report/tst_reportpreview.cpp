/*
 * Checks the preview dialog and its page view: how the dialog opens, its buttons, lazy layout of
 * long reports, and saving exports through a replaceable file chooser. The file chooser is set per
 * test through ReportPreview::chooseFilesWith and reset in cleanup, so each test starts with the
 * default. WatchedRows wraps a row source and records the highest row read. That record lets a
 * test prove that the view lays out only the pages it shows until the page count is asked for.
 */
#include "ReportPreview.h"
#include "ReportView.h"
#include "SampleStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows that remember the furthest one read.
class WatchedRows : public RowSource {
public:
    // Keeps only a reference to the wrapped rows, which must outlive this object.
    explicit WatchedRows(const RowSource &rows) : rows(rows) {}
    bool has(int row) const override { return rows.has(row); }
    QVariant value(int row, const QString &field) const override
    {
        // Only value() records the row; has() does not, so only actual reads count. furthest is
        // mutable because value() is const.
        furthest = std::max(furthest, row);
        return rows.value(row, field);
    }

    mutable int furthest = -1;

private:
    const RowSource &rows;
};

// Counts the pixels darker than mid-grey, as a measure of how much was drawn.
int darkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

// The preview window: how it opens, its buttons, and saving through the file seam.
class TestReportPreview : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TableRows rows = SampleStatement::rows(100);
    QStringList asked; // captions of the file questions

    QPushButton *button(QWidget &window, const QString &name) { return window.findChild<QPushButton *>(name); }

private slots:
    void cleanup()
    {
        // savesWhereTheSeamSays installs a chooser that captures its own locals by reference;
        // clearing it here keeps later tests from calling it after those locals are gone.
        ReportPreview::chooseFilesWith({});
        asked.clear();
    }

    void opensMaximisedAtPageWidth()
    {
        ReportPreview preview(SampleStatement::definition(), rows);
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QCOMPARE(preview.windowTitle(), QStringLiteral("Relevé de compte Client"));
        preview.show();
        ReportView *view = preview.previewWidget();
        // The page as wide as the window, but for a narrow border.
        QVERIFY(view->pageRect(0).width() > view->viewport()->width() - 30);
        QVERIFY(view->pageRect(0).width() <= view->viewport()->width());
        QCOMPARE(view->pageCount(), 3);

        const QStringList names{"BtnImprimer", "BtnPDF", "BtnExcel", "BtnRTF", "BtnFermer"};
        const QStringList texts{"Imprimer", "PDF", "Excel", "Word (RTF)", "Fermer"};
        for (qsizetype i = 0; i < names.size(); ++i) {
            QVERIFY2(button(preview, names[i]), qPrintable(names[i]));
            QCOMPARE(button(preview, names[i])->text(), texts[i]);
        }
        QTest::mouseClick(button(preview, "BtnFermer"), Qt::LeftButton);
        QVERIFY(!preview.isVisible());
        // The close button hides the dialog and rejects it.
        QCOMPARE(preview.result(), int(QDialog::Rejected));
    }

    // A long report shows its first page having read no more rows than it prints: the
    // pages further on are laid out as they come into sight, or counted later.
    void showsTheFirstPageOfALongReportAlone()
    {
        const TableRows many = SampleStatement::rows(20000);
        const WatchedRows watched(many);
        ReportView view(SampleStatement::definition(), watched, QLocale::c());
        view.resize(800, 600);
        const QImage shown = view.grab().toImage();

        QVERIFY(darkPixels(shown) > 1000);
        // Drawing the first screen must read fewer rows than two pages hold.
        QVERIFY2(watched.furthest < 2 * SampleStatement::rowsPerPage, qPrintable(QString::number(watched.furthest)));
        QVERIFY(view.pagesKnown() <= 2);

        // 444 full pages, then 20 rows and the summary.
        QCOMPARE(view.pageCount(), 445);
        QCOMPARE(watched.furthest, 19999);
        // The last page, reached at once, is drawn from where its layout began.
        QTest::keyClick(&view, Qt::Key_End);
        QVERIFY(view.pageRect(444).bottom() <= view.viewport()->height());
        QVERIFY(darkPixels(view.grab().toImage()) > 1000);
    }

    void savesWhereTheSeamSays_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");

        QTest::newRow("pdf") << "BtnPDF" << "releve.pdf" << "releve.pdf" << QByteArray("%PDF-");
        // The answer has no suffix, so ".xlsx" must be appended to the written file's name.
        QTest::newRow("spreadsheet, suffix added") << "BtnExcel" << "releve" << "releve.xlsx" << QByteArray("PK\x03\x04");
        QTest::newRow("rich text") << "BtnRTF" << "releve.rtf" << "releve.rtf" << QByteArray("{\\rtf1");
        // An empty answer stands for a cancelled dialog: the folder must stay empty.
        QTest::newRow("cancelled") << "BtnPDF" << "" << "" << QByteArray();
    }
    void savesWhereTheSeamSays()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);

        QTemporaryDir folder;
        QString suggestion;
        ReportPreview::chooseFilesWith([&](QWidget *, const QString &caption, const QString &suggested, const QString &) {
            asked << caption;
            suggestion = suggested;
            // Returning an empty string tells the preview that no file was chosen.
            return answer.isEmpty() ? QString() : folder.filePath(answer);
        });
        ReportPreview preview(SampleStatement::definition(), rows);
        QTest::mouseClick(button(preview, buttonName), Qt::LeftButton);

        // Each click asks exactly one question, and the suggested name is the report's title.
        QCOMPARE(int(asked.size()), 1);
        QCOMPARE(QFileInfo(suggestion).completeBaseName(), QStringLiteral("Relevé de compte Client"));
        // The folder holds only the expected file, or nothing at all when the dialog was
        // cancelled.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{written});
        if (!written.isEmpty()) {
            QFile file(folder.filePath(written));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith(signature));
        }
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
