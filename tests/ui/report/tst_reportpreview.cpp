#include "ReportPreview.h"
#include "SampleStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
        ReportPreview::chooseFilesWith({});
        asked.clear();
    }

    void opensMaximisedAtPageWidth()
    {
        ReportPreview preview(SampleStatement::definition(), rows);
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QCOMPARE(preview.windowTitle(), QStringLiteral("Relevé de compte Client"));
        QCOMPARE(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        preview.show();
        preview.previewWidget()->updatePreview();
        QCOMPARE(preview.previewWidget()->pageCount(), 3);

        const QStringList names{"BtnImprimer", "BtnPDF", "BtnExcel", "BtnRTF", "BtnFermer"};
        const QStringList texts{"Imprimer", "PDF", "Excel", "Word (RTF)", "Fermer"};
        for (qsizetype i = 0; i < names.size(); ++i) {
            QVERIFY2(button(preview, names[i]), qPrintable(names[i]));
            QCOMPARE(button(preview, names[i])->text(), texts[i]);
        }
        QTest::mouseClick(button(preview, "BtnFermer"), Qt::LeftButton);
        QVERIFY(!preview.isVisible());
        QCOMPARE(preview.result(), int(QDialog::Rejected));
    }

    void savesWhereTheSeamSays_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");

        QTest::newRow("pdf") << "BtnPDF" << "releve.pdf" << "releve.pdf" << QByteArray("%PDF-");
        QTest::newRow("spreadsheet, suffix added") << "BtnExcel" << "releve" << "releve.xlsx" << QByteArray("PK\x03\x04");
        QTest::newRow("rich text") << "BtnRTF" << "releve.rtf" << "releve.rtf" << QByteArray("{\\rtf1");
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
            return answer.isEmpty() ? QString() : folder.filePath(answer);
        });
        ReportPreview preview(SampleStatement::definition(), rows);
        QTest::mouseClick(button(preview, buttonName), Qt::LeftButton);

        QCOMPARE(int(asked.size()), 1);
        QCOMPARE(QFileInfo(suggestion).completeBaseName(), QStringLiteral("Relevé de compte Client"));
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
