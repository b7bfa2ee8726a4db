/*
 * Checks how ReportLayout turns a definition and its rows into pages of positioned texts, lines
 * and pictures, all measured in millimetres from the paper's corner. Most tests lay out the sample
 * statement with an English locale, so amounts read like "1,000.000". The helpers pick texts out
 * by their left edge, which is the band position plus the 10 mm left margin, and drop those above
 * a given top, which keeps header texts out of column checks. The tests cover rows flowing over
 * pages and where the summary lands, and the running balance starting afresh on each run. They
 * also cover resuming from a saved mark, shrinking and wrapping text, optional bands, custom and
 * landscape paper, and rows read from a database dataset.
 */
#include "Dataset.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportTesting.h"
#include "SampleStatement.h"
#include "TestDatabase.h"

#include <algorithm>
#include <QImage>
#include <QTest>

namespace {

// In the English locale amounts read with a comma for thousands and a point for decimals, e.g.
// "1,000.000".
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Collects the page's texts in the order the page holds them, for comparisons between pages or
// runs.
QStringList textsOf(const PrintedPage &page)
{
    QStringList texts;
    for (const PrintedText &text : page.texts)
        texts << text.text;
    return texts;
}

// The texts printed in the column starting `x` mm from the band's left edge, below `fromY`.
QStringList column(const PrintedPage &page, double x, double fromY = 0)
{
    // qFuzzyCompare matches the left edge 10 + x exactly within floating-point noise, and fromY
    // excludes the header lying above the detail rows.
    QStringList texts;
    for (const PrintedText &text : page.texts)
        if (qFuzzyCompare(text.rect.left(), 10 + x) && text.rect.top() >= fromY)
            texts << text.text;
    return texts;
}

using ReportTesting::find;

// The summary's "Solde : ", not the header's.
const PrintedText *summarySolde(const PrintedPage &page)
{
    // The header also prints "Solde : "; only the summary's copy starts 110 mm into its band,
    // which is 120 mm on the page.
    for (const PrintedText &printed : page.texts)
        if (printed.text == QStringLiteral("Solde : ") && qFuzzyCompare(printed.rect.left(), 10 + 110.0))
            return &printed;
    return nullptr;
}

// Detail rows start under the 40 mm header, 10 mm from the top.
constexpr double detailTop = 50;

} // namespace

// Definitions and rows laid out into pages, as a printer or an export will get them.
class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void rowsFlowOverPages_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::addColumn<int>("summaryPage");

        // The sample fits 45 rows on a page. With 100 rows that gives 45, 45 and 10, and the
        // summary follows the 10th row on page 3.
        QTest::newRow("three pages, summary after the last row") << 100 << QList<int>{45, 45, 10} << 3;
        // With 90 rows both pages fill up exactly, so the summary lands on a third page that has
        // no rows.
        QTest::newRow("full pages, summary alone on a new page") << 90 << QList<int>{45, 45, 0} << 3;
        // With 41 rows there are four rows of room left, which is enough for the summary; with 42
        // rows three rows are left, which is not enough, so the summary goes to page 2.
        QTest::newRow("summary just fits") << 41 << QList<int>{41} << 1;
        QTest::newRow("summary one row too many") << 42 << QList<int>{42, 0} << 2;
    }
    void rowsFlowOverPages()
    {
        QFETCH(int, rowCount);
        QFETCH(QList<int>, rowsPerPage);
        QFETCH(int, summaryPage);

        const TableRows rows = SampleStatement::rows(rowCount);
        const PrintedReport report = ReportLayout::layOut(SampleStatement::definition(), rows, english);

        QCOMPARE(report.pageSize, QSizeF(210, 297));
        QCOMPARE(int(report.pages.size()), int(rowsPerPage.size()));
        int firstRow = 0;
        for (int p = 0; p < int(report.pages.size()); ++p) {
            const PrintedPage &page = report.pages[size_t(p)];
            QCOMPARE(page.number, p + 1);
            const QStringList texts = textsOf(page);
            QCOMPARE(texts.count(QStringLiteral("Relevé de compte Client")), 1);
            QCOMPARE(texts.count(QStringLiteral("Libelle mouvement")), 1);
            QCOMPARE(texts.count(QStringLiteral("Page %1").arg(p + 1)), 1);
            // The footer's bottom lies at 297 − 10 − 1 = 286 mm on every page.
            QCOMPARE(find(page, QStringLiteral("Page %1").arg(p + 1))->rect.bottom(), 297.0 - 10 - 1);

            QStringList dates = column(page, 0, detailTop);
            // The summary's "Lignes :" label starts in the date column too, so it is removed and
            // only row dates remain.
            dates.removeAll(QStringLiteral("Lignes :"));
            QCOMPARE(int(dates.size()), rowsPerPage[p]);
            if (!dates.isEmpty())
                QCOMPARE(dates.first(), QDate(2026, 1, 1).addDays(firstRow / 2).toString("dd/MM/yyyy"));
            firstRow += rowsPerPage[p];
            // "Lignes :" must appear only on the page that carries the summary.
            QCOMPARE(texts.contains(QStringLiteral("Lignes :")), p + 1 == summaryPage);
        }

        // Totals are recomputed from the rows, so the summary can be checked against them: balance
        // = opening + debit − credit.
        double debit = 0, credit = 0;
        for (int i = 0; i < rowCount; ++i) {
            debit += rows.value(i, "DEBIT").toDouble();
            credit += rows.value(i, "CREDIT").toDouble();
        }
        const PrintedPage &last = report.pages.back();
        const PrintedText *solde = summarySolde(last);
        QVERIFY(solde);
        QVERIFY(solde->rect.top() > detailTop);
        // From the summary's own top down, the Solde column at 136 mm must hold only the final
        // balance, so no row is printed below the summary.
        const QStringList summary = column(last, 136, solde->rect.top());
        QCOMPARE(summary, QStringList{english.toString(SampleStatement::opening + debit - credit, 'f', 3)});
        QVERIFY(textsOf(last).contains(english.toString(debit, 'f', 3)));
        QVERIFY(textsOf(last).contains(english.toString(credit, 'f', 3)));
        // The summary also prints the row count.
        QVERIFY(textsOf(last).contains(QString::number(rowCount)));
    }

    void runningBalanceStartsAgainOnEachLayout()
    {
        const TableRows rows = SampleStatement::rows(100);
        ReportLayout layout(SampleStatement::definition(), rows, english);
        const PrintedReport first = layout.run();
        const PrintedReport second = layout.run();

        // Row 0 is an instrument of 250.125 paid against the opening 1000, row 1 an invoice of 101.5.
        const QStringList soldes = column(first.pages[0], 136, detailTop);
        // 1000 − 250.125 = 749.875, then 749.875 + 101.5 = 851.375: debits raise the balance and
        // credits lower it.
        QCOMPARE(soldes.mid(0, 2), (QStringList{"749.875", "851.375"}));
        const QStringList lastSoldes = column(first.pages[2], 136, detailTop);
        const QString finalSolde = column(first.pages[2], 136, summarySolde(first.pages[2])->rect.top()).first();
        // The Solde column ends with the summary's balance, so the entry before it is the last
        // row's balance, and the two must agree.
        QCOMPARE(lastSoldes.at(lastSoldes.size() - 2), finalSolde);

        // A second run over the same layout object must print identical pages, which shows the
        // running balance and totals are reset rather than carried over.
        QCOMPARE(second.pages.size(), first.pages.size());
        for (size_t p = 0; p < first.pages.size(); ++p)
            QCOMPARE(textsOf(second.pages[p]), textsOf(first.pages[p]));
    }

    // A page laid out again from where the layout stood at its start is the page a straight
    // run gives, running balance and totals included: the preview counts on it.
    void pageResumedFromItsMarkIsTheSame_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("pageIndex");

        QTest::newRow("first page") << 100 << 0;
        QTest::newRow("a page starting with a row carried over") << 100 << 1;
        QTest::newRow("last page, with the summary") << 100 << 2;
        QTest::newRow("the summary alone on its page") << 90 << 2;
    }
    void pageResumedFromItsMarkIsTheSame()
    {
        QFETCH(int, rowCount);
        QFETCH(int, pageIndex);
        const TableRows rows = SampleStatement::rows(rowCount);
        ReportLayout layout(SampleStatement::definition(), rows, english);
        std::vector<ReportLayout::Mark> starts;
        std::vector<PrintedPage> pages;
        // A mark is taken before the first page and after each page, so starts ends up one longer
        // than pages; the loop ends when nextPage returns nothing.
        for (starts.push_back(layout.mark()); std::optional<PrintedPage> page = layout.nextPage();
             starts.push_back(layout.mark()))
            pages.push_back(std::move(*page));
        QCOMPARE(int(pages.size()), 3);
        // Once exhausted, the layout keeps returning no page.
        QVERIFY(!layout.nextPage());

        // Rewinds to the mark saved before the chosen page; that page must come back with the same
        // number, texts and lines.
        layout.resume(starts[size_t(pageIndex)]);
        const std::optional<PrintedPage> again = layout.nextPage();
        QVERIFY(again);
        QCOMPARE(again->number, pageIndex + 1);
        QCOMPARE(textsOf(*again), textsOf(pages[size_t(pageIndex)]));
        QCOMPARE(again->lines, pages[size_t(pageIndex)].lines);
        // After resuming, the layout goes on from there, so another page follows unless the
        // resumed page was the last.
        QCOMPARE(layout.nextPage().has_value(), pageIndex + 1 < int(pages.size()));
    }

    // A figure wider than its cell is printed smaller, never over its neighbour.
    void figuresFitTheirCells_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("smaller");
        // 127,068,184.175 needs more than 22 mm at the base size and so must shrink; 12.5 fits and
        // keeps its size.
        QTest::newRow("nine digits") << 127068184.175 << true;
        QTest::newRow("fits") << 12.5 << false;
    }
    void figuresFitTheirCells()
    {
        QFETCH(double, amount);
        QFETCH(bool, smaller);
        ReportDefinition definition = SampleStatement::definition();
        // The summary becomes a single 22 mm expression cell, so the figure's font and width can
        // be measured alone.
        definition.summary.elements = {{.kind = ReportElement::Expression,
                                        .rect = QRectF(100, 0, 22, 5),
                                        .expression = [amount](ReportContext &) { return QVariant(amount); },
                                        .mask = "#,##0.000",
                                        .align = Qt::AlignRight,
                                        .font = {.bold = true}}};
        // With no rows, the only figure printed is the summary's constant amount.
        const TableRows rows = SampleStatement::rows(0);
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);
        const PrintedText *figure = find(report.pages[0], english.toString(amount, 'f', 3));
        QVERIFY(figure);
        QCOMPARE(figure->font.pointSize < definition.font.pointSize, smaller);
        // Whatever size is chosen, the measured text must fit its cell's width.
        QVERIFY(ReportLayout::textWidth(figure->text, figure->font) <= figure->rect.width());
    }

    // A row's text wider than its column is printed smaller too, down to a legible size;
    // one that fits keeps its size.
    void fieldTextsFitTheirCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        // The first name can shrink until it fits; the second reaches the legible floor and still
        // overflows, so fits is false.
        QTest::newRow("a little too wide") << "Sté Sfaxienne" << true;
        QTest::newRow("far too wide") << "Sté Sfaxienne de Distribution et de Commerce" << false;
    }
    void fieldTextsFitTheirCells()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        ReportDefinition definition = SampleStatement::definition();
        // A single 20 mm name column replaces the detail, so the long name and "Alpha" are laid
        // out under the same rule.
        definition.detail.elements = {{.kind = ReportElement::Field, .rect = QRectF(0, 0, 20, 5), .field = "NOM"}};
        const TableRows rows({"NOM"}, {{name}, {QString("Alpha")}});
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);
        const PrintedText *longName = find(report.pages[0], name);
        const PrintedText *shortName = find(report.pages[0], "Alpha");
        QVERIFY(longName && shortName);
        // A text that fits keeps the definition's base point size.
        QCOMPARE(shortName->font.pointSize, definition.font.pointSize);
        QVERIFY(longName->font.pointSize < shortName->font.pointSize);
        QVERIFY(longName->font.pointSize >= ReportLayout::legiblePointSize);
        QCOMPARE(ReportLayout::textWidth(longName->text, longName->font) <= longName->rect.width(), fits);
    }

    // In a growing row, a text wider than its column wraps at full size and the row grows:
    // the next row and the rule under the row move down with it.
    void longTextsWrapAndTheRowGrows()
    {
        ReportDefinition definition = SampleStatement::definition();
        // A growing detail band: a 40 mm label, an amount at 42 mm, and a rule at the band's 5 mm
        // bottom spanning 68 mm.
        definition.detail = {.height = 5,
                             .elements = {{.kind = ReportElement::Field, .rect = {0, 0, 40, 5}, .field = "LIBELLE"},
                                          SampleStatement::money(42, 0, {.kind = ReportElement::Field, .field = "DEBIT"}),
                                          {.kind = ReportElement::Line, .rect = {0, 5, 68, 0}}},
                             .grows = true};
        const QString label = QStringLiteral("Impayé chèque 5520314 Alimentation Ben Youssef");
        // The label is too wide for 40 mm and must wrap; the amount is too wide for its cell, but
        // a figure shrinks instead of wrapping.
        const TableRows rows({"LIBELLE", "DEBIT"}, {{label, 999999999.999}, {QString("Frais"), 12.5}});
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);
        const PrintedPage &page = report.pages[0];

        QStringList labels = column(page, 0, detailTop);
        labels.removeAll(QStringLiteral("Lignes :"));
        // The first label wraps onto two lines and "Frais" adds a third; the two pieces joined
        // with a space give the label back.
        QCOMPARE(labels.size(), 3);
        QCOMPARE(labels.mid(0, 2).join(' '), label);
        // Two 5 mm lines make the first row 10 mm tall, so the next row starts 10 mm lower.
        QCOMPARE(find(page, "Frais")->rect.top(), detailTop + 10);
        for (const PrintedText &text : page.texts)
            if (text.rect.top() >= detailTop && text.rect.top() < detailTop + 15 && text.rect.left() < 50) {
                QCOMPARE(text.font.pointSize, definition.font.pointSize);
                QVERIFY(ReportLayout::textWidth(text.text, text.font) <= text.rect.width());
            }
        const PrintedText *figure = find(page, "999,999,999.999");
        QVERIFY(figure);
        // The figure stays on the row's first line at a reduced but legible size.
        QCOMPARE(figure->rect.top(), detailTop);
        QVERIFY(figure->font.pointSize >= ReportLayout::legiblePointSize);
        QVERIFY(ReportLayout::textWidth(figure->text, figure->font) <= figure->rect.width());
        // The rule spans 0–68 mm of the band, which is 10–78 mm on the page; it moves from the
        // band's 5 mm to under the grown 10 mm row, at 50 + 10.
        const QLineF underFirstRow(10, detailTop + 10, 78, detailTop + 10);
        QVERIFY(std::find(page.lines.begin(), page.lines.end(), underFirstRow) != page.lines.end());
    }

    void emptyRowsGiveOnePageWithZeroTotals()
    {
        const TableRows rows = SampleStatement::rows(0);
        // With no rows there is still one page, with the header, the column titles, the footer and
        // the summary.
        const PrintedReport report = ReportLayout::layOut(SampleStatement::definition(), rows, english);

        QCOMPARE(int(report.pages.size()), 1);
        const PrintedPage &page = report.pages[0];
        const QStringList texts = textsOf(page);
        QVERIFY(texts.contains("Relevé de compte Client"));
        QVERIFY(texts.contains("Débit"));
        QVERIFY(texts.contains("Page 1"));
        QVERIFY(column(page, 0, detailTop).contains("Lignes :"));
        // In this layout the debit total sits at 82 mm, the credit total at 109 mm, the balance at
        // 136 mm and the row count at 20 mm; with no rows, the balance is the opening 1000.
        QCOMPARE(column(page, 82, detailTop), QStringList{"0.000"});
        QCOMPARE(column(page, 109, detailTop), QStringList{"0.000"});
        QCOMPARE(column(page, 136, detailTop), QStringList{"1,000.000"});
        QCOMPARE(column(page, 20, detailTop), QStringList{"0"});
        // The summary follows the header directly.
        QCOMPARE(summarySolde(page)->rect.top(), detailTop + 9);
    }

    void valueShownOnSomeRowsOnly()
    {
        const TableRows rows = SampleStatement::rows(6);
        const PrintedReport report = ReportLayout::layOut(SampleStatement::definition(), rows, english);
        const PrintedPage &page = report.pages[0];

        QStringList expected;
        // The due date is printed only on every third row; row i's date is 1 January 2026 plus i /
        // 2 + 30 days, so row 0 gives 31/01/2026 and row 3 gives 01/02/2026.
        for (int i = 0; i < 6; ++i)
            if (i % 3 == 0)
                expected << QDate(2026, 1, 1).addDays(i / 2 + 30).toString("dd/MM/yyyy");
        QCOMPARE(column(page, 168, detailTop), expected);
        // Each due date sits on its own row's line.
        for (const PrintedText &text : page.texts)
            if (qFuzzyCompare(text.rect.left(), 10 + 168.0) && text.rect.top() >= detailTop)
                QCOMPARE(int(text.rect.top() - detailTop) / 5 % 3, 0);
        // Fixed-width text loses its padding, numbers keep their value for a spreadsheet.
        QCOMPARE(column(page, 21, detailTop).at(1), QStringLiteral("Fact.N°: F26-0002"));
        const PrintedText *debit = find(page, "101.500");
        QVERIFY(debit);
        // The text is formatted as "101.500", but the number 101.5 is kept alongside it.
        QCOMPARE(debit->value.toDouble(), 101.5);
        QCOMPARE(debit->align, Qt::AlignRight);
        QCOMPARE(debit->font, (ReportFont{.family = "DejaVu Sans", .pointSize = 8, .bold = false}));
    }

    void headerOnFirstPageOnly()
    {
        ReportDefinition definition = SampleStatement::definition();
        // The page header is printed on the first page only; the number of pages stays at three.
        definition.pageHeader.firstPageOnly = true;
        const TableRows rows = SampleStatement::rows(100);
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);

        QCOMPARE(int(report.pages.size()), 3);
        QVERIFY(textsOf(report.pages[0]).contains("Relevé de compte Client"));
        QVERIFY(!textsOf(report.pages[1]).contains("Relevé de compte Client"));
        // Without a header the rows start at the top margin: 53 rows fit in 277 - 10 mm.
        QCOMPARE(int(column(report.pages[1], 0, 10).size()), 53);
        // Pages after the first start at the 10 mm top margin.
        QCOMPARE(report.pages[1].texts.front().rect.top(), 10.0);
    }

    // A chart over a list: the opening band and its picture print once, above the first
    // page's header, and push that page's rows down.
    void openingBandOnFirstPageOnly()
    {
        ReportDefinition definition = SampleStatement::definition();
        QImage chart(40, 20, QImage::Format_RGB32);
        chart.fill(Qt::blue);
        // A 100 mm opening band holding a 190 × 95 mm picture, placed at the 10 mm margins on the
        // first page only.
        definition.opening = {.height = 100,
                              .elements = {{.kind = ReportElement::Picture, .rect = {0, 0, 190, 95}, .picture = chart}}};
        const TableRows rows = SampleStatement::rows(100);
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);

        QCOMPARE(int(report.pages.front().pictures.size()), 1);
        QCOMPARE(report.pages.front().pictures.front().rect, QRectF(10, 10, 190, 95));
        QCOMPARE(report.pages.front().pictures.front().image, chart);
        // Texts on the first page start below 10 + 100 = 110 mm, under the opening band.
        QVERIFY(report.pages.front().texts.front().rect.top() >= 110.0);
        QVERIFY(std::all_of(report.pages.begin() + 1, report.pages.end(),
                            [](const PrintedPage &page) { return page.pictures.empty(); }));
        const PrintedReport plain = ReportLayout::layOut(SampleStatement::definition(), rows, english);
        // Later pages hold as many rows as without the band, while the first page holds fewer
        // because the band pushes it down.
        QCOMPARE(int(column(report.pages[1], 0, 10).size()), int(column(plain.pages[1], 0, 10).size()));
        QVERIFY(column(report.pages[0], 0, 10).size() < column(plain.pages[0], 0, 10).size());
    }

    void customPaperInMillimetres()
    {
        // A pre-printed form: one sheet per row, positions from the form's corner.
        const ReportDefinition bill{
            .title = QStringLiteral("Effet"),
            .paper = Paper::millimetres(210, 116),
            .margins = {.left = 10, .top = 10, .right = 0, .bottom = 10},
            .detail = {.height = 96,
                       .elements = {
                           {.kind = ReportElement::Field, .rect = {103.2, 0.3, 40, 4.5}, .field = "LIEU"},
                           {.kind = ReportElement::Field, .rect = {72.0, 5.6, 20.1, 4.5}, .field = "ECHEANCE", .mask = "dd/mm/yyyy"},
                           {.kind = ReportElement::Field, .rect = {152.4, 14.3, 25.1, 4.5}, .field = "MONTANT",
                            .mask = "### ##0.000", .align = Qt::AlignRight},
                           {.kind = ReportElement::Field, .rect = {159.8, 56.4, 40, 4.5}, .field = "BANQUE", .font = {.pointSize = 8}},
                       }},
        };
        const TableRows rows({"LIEU", "ECHEANCE", "MONTANT", "BANQUE"},
                             {{"Sfax", QDate(2026, 4, 30), 12345.6785, "BIAT"}, {"Tunis", QDate(2026, 5, 31), 7.5, "STB"}});
        const QLocale french(QLocale::French, QLocale::France);
        const PrintedReport report = ReportLayout::layOut(bill, rows, french);

        QCOMPARE(report.pageSize, QSizeF(210, 116));
        QCOMPARE(int(report.pages.size()), 2);
        // 12345.6785 rounds to three decimals as 12345.679; the space is swapped for the French
        // locale's own group separator.
        const PrintedText *amount = find(report.pages[0], QStringLiteral("12 345,679").replace(' ', french.groupSeparator()));
        QVERIFY(amount);
        // Element positions are offset by the 10 mm left and top margins: 152.4 + 10 = 162.4 and
        // 14.3 + 10 = 24.3.
        QCOMPARE(amount->rect, QRectF(162.4, 24.3, 25.1, 4.5));
        QCOMPARE(amount->align, Qt::AlignRight);
        QVERIFY(find(report.pages[0], "30/04/2026"));
        // The element sets only the point size, so the family comes from the definition's default.
        QCOMPARE(find(report.pages[0], "BIAT")->font, (ReportFont{.family = "Arial", .pointSize = 8, .bold = false}));
        // One sheet per row: the second row's "LIEU" sits on page 2 at the same place, 103.2 + 10
        // and 0.3 + 10.
        QCOMPARE(find(report.pages[1], "Tunis")->rect.topLeft(), QPointF(113.2, 10.3));

        const QPageLayout paper = ReportPainter::pageLayout(report);
        QCOMPARE(paper.orientation(), QPageLayout::Portrait);
        QCOMPARE(paper.fullRect(QPageLayout::Millimeter).size(), QSizeF(210, 116));
        // At 254 dpi, a millimetre is exactly ten pixels: 210 × 254 / 25.4 = 2100 and 116 gives
        // 1160.
        const QImage image = ReportPainter::pageImage(report, report.pages[0], 254);
        QCOMPARE(image.size(), QSize(2100, 1160));
    }

    void rowsOfASharedDataset()
    {
        TestDatabase base;
        base.exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Dar d''Or')");
        base.exec("insert into CLIENT (CLIENT, IDENTITE) values (2, 'Sotudis')");
        Dataset &clients = base.module().datasets()["Iclient"];
        // The rows read through the dataset, so they see nothing until the dataset is opened.
        const DatasetRows rows(clients);
        QVERIFY(!rows.has(0)); // closed: nothing to print
        QVERIFY(clients.open());

        const ReportDefinition list{
            .title = QStringLiteral("Clients"),
            .detail = {.height = 5,
                       .elements = {
                           {.kind = ReportElement::Field, .rect = {0, 0, 15, 5}, .field = "CLIENT", .align = Qt::AlignRight},
                           {.kind = ReportElement::Field, .rect = {20, 0, 80, 5}, .field = "IDENTITE"},
                       }},
        };
        const PrintedReport report = ReportLayout::layOut(list, rows, english);
        // After the layout, exactly the two inserted clients are visible as rows 0 and 1.
        QVERIFY(rows.has(1) && !rows.has(2));
        QCOMPARE(textsOf(report.pages[0]), (QStringList{"1", "Dar d'Or", "2", "Sotudis"}));
        // The printed "1" still carries its integer value.
        QCOMPARE(report.pages[0].texts[0].value.toInt(), 1);
    }

    void landscapePaper()
    {
        ReportDefinition definition = SampleStatement::definition();
        definition.paper = Paper::a4Landscape();
        const TableRows rows = SampleStatement::rows(100);
        const PrintedReport report = ReportLayout::layOut(definition, rows, english);

        // (210 - 20 - 40 - 10) / 5 rows a page.
        QCOMPARE(int(column(report.pages[0], 0, detailTop).size()), 28);
        const QPageLayout paper = ReportPainter::pageLayout(report);
        QCOMPARE(paper.orientation(), QPageLayout::Landscape);
        // The landscape page reports 297 × 210 mm.
        QCOMPARE(paper.fullRect(QPageLayout::Millimeter).size(), QSizeF(297, 210));
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
