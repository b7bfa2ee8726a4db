/*
 * Builds the party reports (statement, balances, due dates, unpaid items and aged balance) for
 * either side, as described by a `Side`. Each report reads its rows through `rowsOf` or `streamed`
 * with named parameters, lays out columns, criteria and a summary in a `ListLayout`, and returns
 * `prepared`. The prompts turn a dialog into `ReportCriteria`, and `build` binds a report function
 * and a side into a `Build` closure. The prompts and closures capture the side by reference, so
 * the `Side` must outlive them.
 */
#include "PartyReports.h"

#include "Clock.h"
#include "Dataset.h"
#include "ListReport.h"
#include "ReportContext.h"
#include "StoreError.h"
#include "TDataFinance.h"

using namespace ListReport;

namespace {

// The chosen party's numeric code, printed code and name, read by code.
struct Party {
    int code = 0;
    QVariant printedCode;
    QVariant name;
};

Party party(const PartyReports::Side &side, TDataFinance &finance, const ReportCriteria &criteria)
{
    // `side.chosen` is a pointer to the member of the criteria that holds the party. If it is
    // empty, a `StoreError` with the side's message is thrown.
    const std::optional<int> chosen = criteria.*side.chosen;
    if (!chosen)
        throw StoreError(side.noneChosen);
    const auto row = rowsOf(finance,
                            QStringLiteral("select %1 as CODE, IDENTITE from %2 where %3 = :code")
                                .arg(side.codeColumn, side.partyTable, side.partyColumn),
                            {{QStringLiteral("code"), *chosen}});
    // The numeric code is the one chosen; the printed code and the name come from the first row
    // read.
    return {.code = *chosen, .printedCode = row->value(0, "CODE"), .name = row->value(0, "IDENTITE")};
}

std::optional<Party> chosenParty(const PartyReports::Side &side, TDataFinance &finance, const ReportCriteria &criteria,
                                 bool one)
{
    // With `one` false, no party is read and the report covers every party.
    return one ? std::optional(party(side, finance, criteria)) : std::nullopt;
}

// An instrument not yet paid nor returned by then: `since` compares its settlement date.
QString unsettled(const PartyReports::Side &side, const QString &alias, const char *since)
{
    const QString column = alias + side.settledOn;
    // With an empty `settledOn`, no condition is added. Otherwise, for alias "D.", the result is "
    // and (D.<settledOn> is null or D.<settledOn> <since>)".
    return side.settledOn.isEmpty() ? QString() : QStringLiteral(" and (%1 is null or %1 %2)").arg(column, since);
}

// The due-date and unpaid reports print the numeric code.
Elements numericPartyLine(const PartyReports::Side &side, double y, const Party &p)
{
    // This uses the numeric code, not `printedCode`.
    return partyLine(y, side.partyLabel, p.code, p.name);
}

} // namespace

PreparedReport PartyReports::statement(const Side &side, TDataFinance &finance, const ReportCriteria &criteria)
{
    const Side::Statement &s = side.statement;
    const Party p = party(side, finance, criteria);
    const Params params{
        {QStringLiteral("code"), p.code}, {QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    // Opening balance, instruments given before the period still due and unsettled at its
    // start, and instruments due after its end still unsettled then. The party's own opening
    // balance is carried even when dated inside the period: it is never a line, and would
    // otherwise be lost from the statement.
    const auto figures = rowsOf(
        finance,
        QStringLiteral(
            "select coalesce(sum(case when (DATEE < :du or (TYPEE = 3 and DATEE <= :au)) and TYPEE not in (5, 6)"
            "                    then DEBIT - CREDIT end), 0) as SOLDE,"
            "       coalesce(sum(case when TYPEE = 7 and DATEE < :du and DATEEECHE > :du%3 then %1 end), 0) as DEBUT,"
            "       coalesce(sum(case when TYPEE = 7 and DATEEECHE > :au%2%4 then %1 end), 0) as FIN"
            "  from %5 where %6 = :code")
            .arg(s.instrumentColumn,
                 s.dueAfterEndOfPeriodOnly ? QStringLiteral(" and DATEE between :du and :au") : QString(),
                 unsettled(side, {}, ">= :du"), unsettled(side, {}, "> :au"), side.movements, side.partyColumn),
        params);
    const double opening = figures->value(0, "SOLDE").toDouble();
    // The optional piece number column appears in the select, the group by and the order by alike.
    const QString number = s.pieceNumber ? QStringLiteral(", NUMEROPIECE") : QString();
    // The lines group movements sharing date, type, number, due date and piece. Types 3, 5 and 6
    // give no line.
    auto rows = streamed(finance,
                       QStringLiteral("select DATEE, TYPEE, NUMERO, DATEEECHE, PIECE%1,"
                                      "       sum(DEBIT) as DEBIT, sum(CREDIT) as CREDIT, sum(ENCOURS) as ENCOURS"
                                      "  from %2"
                                      " where %3 = :code and DATEE between :du and :au and TYPEE not in (3, 5, 6)"
                                      " group by DATEE, TYPEE, NUMERO, DATEEECHE, PIECE%1"
                                      " order by DATEE, TYPEE, NUMERO, PIECE%1")
                           .arg(number, side.movements, side.partyColumn),
                       params);

    // A zero debit or credit is left blank rather than printed as 0.
    auto shownUnlessZero = [](const QString &name) {
        ReportElement amount = field(name);
        amount.visibleWhen = [name](ReportContext &c) { return !isZero(c.number(name)); };
        return amount;
    };
    ReportElement echeance = field("DATEEECHE");
    echeance.visibleWhen = [](ReportContext &c) { return c.value("TYPEE").toInt() == 7; };
    const double start = figures->value(0, "DEBUT").toDouble();
    const double end = figures->value(0, "FIN").toDouble();
    // For example, an opening of 100 with debits of 50 and credits of 30 over the lines gives a
    // closing of 120.
    ReportElement closing =
        bold(computed([opening](ReportContext &c) { return opening + c.sum("DEBIT") - c.sum("CREDIT"); }));

    std::vector<Column> columns{dateColumn(QStringLiteral("Date"), 0, field("DATEE"))};
    Elements summary;
    if (s.runningBalance) {
        // Carried in the running state, which every layout empties: a reprint starts again.
        ReportElement solde = computed([opening](ReportContext &c) {
            // The first line finds no "solde" and starts from the opening. For example, opening
            // 100, then a debit of 20 gives 120, then a credit of 50 gives 70.
            const double value = c.state().value("solde", opening).toDouble() + c.number("DEBIT") - c.number("CREDIT");
            c.state()["solde"] = value;
            return value;
        });
        columns.push_back(textColumn(QStringLiteral("Libelle mouvement"), 21, 66, computed(s.libelle)));
        columns.push_back(moneyColumn(QStringLiteral("Débit"), 88, shownUnlessZero("DEBIT")));
        columns.push_back(moneyColumn(QStringLiteral("Crédit"), 115, shownUnlessZero("CREDIT")));
        columns.push_back(moneyColumn(QStringLiteral("Solde"), 142, solde, false));
        columns.push_back(dateColumn(QStringLiteral("Echéance"), 170, echeance));
        // The due figure is start + end or end alone. For example, with start 200 and end 300 it
        // prints 500 or 300.
        summary = joined({labelledAmount(116, 9, 26, QStringLiteral("Solde : "), closing),
                          labelledAmount(116, 15, 26, QStringLiteral("Echéances : "),
                                         bold(fixed(s.summaryDueWithStart ? start + end : end)))});
    } else {
        ReportElement pieceNumber =
            computed([](ReportContext &c) { return c.value("NUMEROPIECE").toString().trimmed(); });
        columns.push_back(
            textColumn(QStringLiteral("Libelle mouvement"), 21, s.pieceNumber ? 56 : 85, computed(s.libelle)));
        if (s.pieceNumber)
            columns.push_back(textColumn(QStringLiteral("N°Pièce"), 78, 28, pieceNumber));
        columns.push_back(moneyColumn(QStringLiteral("Débit"), 107, shownUnlessZero("DEBIT")));
        columns.push_back(moneyColumn(QStringLiteral("Crédit"), 134, shownUnlessZero("CREDIT")));
        columns.push_back(dateColumn(QStringLiteral("Echéance"), 164, echeance));
        summary = joined({{placed(bold(fixed(s.summaryDueWithStart ? start + end : end)), 164, 2, amountWidth,
                                  amountMask, Qt::AlignRight)},
                          labelledAmount(108, 9, 26, QStringLiteral("Solde : "), closing)});
    }
    // The name goes either on its own line under the code or on the same line.
    const Elements partyHeader = s.nameBelowCode
                                     ? joined({labelled(0, 18, s.partyLabel, fixed(p.printedCode), 30),
                                              {placed(fixed(p.name), 22, 24, 90)}})
                                     : partyLine(18, s.partyLabel, p.printedCode, p.name);
    const ListLayout list{
        .title = s.title,
        .criteria = joined({
            {text(0, 12, 40, QStringLiteral("Du : ") + shortDate(criteria.du)),
             text(45, 12, 40, QStringLiteral("Au : ") + shortDate(criteria.au))},
            partyHeader,
            labelledAmount(116, 12, 26, QStringLiteral("Solde : "), fixed(opening)),
            labelledAmount(116, 18, 26, QStringLiteral("Echéances : "), fixed(start)),
        }),
        .columns = columns,
        .summary = summary,
    };
    return prepared(list, std::move(rows));
}

PreparedReport PartyReports::balances(const Side &side, TDataFinance &finance, const ReportCriteria &criteria)
{
    const Side::Balances &b = side.balances;
    // Without "Solde Nul", a party is left out when its figures say nothing is owed or held.
    const QString sql = QStringLiteral("select S.%1 as PARTY, C.%2 as CODE, C.IDENTITE, S.DEBIT, S.CREDIT, S.SOLDE,"
                                       "       S.ENCOURS, S.NECHU"
                                       "  from %3(:date) S left join %4 C on C.%1 = S.%1"
                                       " where :soldenul = 1 or round(S.RESTE, 3) <> 0"
                                       " order by S.%1")
                            .arg(side.partyColumn, side.codeColumn, b.sums, side.partyTable);
    auto rows = streamed(finance, sql,
                       {{QStringLiteral("date"), criteria.du}, {QStringLiteral("soldenul"), int(criteria.soldeNul)}});
    const ListLayout list{
        .title = b.title,
        .criteria = {text(0, 12, 80, QStringLiteral("Situation au : ") + shortDate(criteria.du))},
        .columns = {textColumn(QStringLiteral("Code"), 0, 22, field("CODE")),
                    textColumn(QStringLiteral("Nom /Raison Sociale"), 23, 62, field("IDENTITE")),
                    moneyColumn(QStringLiteral("Debit"), 86, field("DEBIT"), true, b.rowMask),
                    moneyColumn(QStringLiteral("Credit"), 112, field("CREDIT"), true, b.rowMask),
                    moneyColumn(QStringLiteral("Solde"), 138, field("SOLDE"), true, b.rowMask),
                    moneyColumn(QStringLiteral("N. Echu"), 164, field("NECHU"), true, b.rowMask)},
        .totalLabel = b.totalLabel,
    };
    // The rows use the side's `rowMask`, while the totals are reset to `amountMask` after
    // `prepared` has built the summary.
    PreparedReport report = prepared(list, std::move(rows));
    // The totals keep the summary's own mask.
    for (ReportElement &e : report.definition.summary.elements)
        if (e.kind == ReportElement::Sum)
            e.mask = amountMask;
    return report;
}

PreparedReport PartyReports::dueDates(const Side &side, TDataFinance &finance, const ReportCriteria &criteria, bool one)
{
    // With `one` set, a party must be chosen or `party` throws.
    const std::optional<Party> p = chosenParty(side, finance, criteria, one);
    Params params{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    if (p)
        params[QStringLiteral("code")] = p->code;
    auto rows = streamed(finance,
                       QStringLiteral("select D.ECHEANCE, R.%1, R.IDENTITE, D.PIECE, D.%2 as MONTANT"
                                      "  from %3 D join %4 R on R.NREGLEMENT = D.NREGLEMENT"
                                      " where D.NATURE in ('Chèque', 'Effet') and D.ECHEANCE between :du and :au%5%6"
                                      " order by D.ECHEANCE, D.NREGLEMENT, D.LG")
                           .arg(side.partyColumn, side.amountColumn, side.lineTable, side.headerTable,
                                p ? QStringLiteral(" and R.%1 = :code").arg(side.partyColumn) : QString(),
                                unsettled(side, QStringLiteral("D."), ">= :du")),
                       params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Echéance"), 0, field("ECHEANCE"))};
    // Without a party, the name column is added and the piece column moves from 22 to 104.
    if (!p)
        columns.push_back(textColumn(side.dueDates.nameTitle, 22, 80, field("IDENTITE")));
    columns.push_back(textColumn(QStringLiteral("Pièce"), p ? 22 : 104, 50, field("PIECE")));
    columns.push_back(
        moneyColumn(QStringLiteral("Montant"), 164, field("MONTANT"), true, QStringLiteral("#,###,##0.000")));
    const ListLayout list{
        .title = p ? side.dueDates.titleOne : side.dueDates.titleAll,
        .criteria = joined({
            {text(0, 12, 80, QStringLiteral("Situation du: ") + shortDate(Clock::today())),
             text(0, 18, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
             text(45, 18, 40, QStringLiteral("Au: ") + shortDate(criteria.au))},
            p ? numericPartyLine(side, 24, *p) : Elements{},
        }),
        .columns = columns,
        .totalLabel = QStringLiteral("Total"),
    };
    return prepared(list, std::move(rows));
}

PreparedReport PartyReports::unpaidItems(const Side &side, TDataFinance &finance, const ReportCriteria &criteria,
                                         bool one)
{
    const Side::Unpaid &u = side.unpaid;
    const std::optional<Party> p = chosenParty(side, finance, criteria, one);
    // The period is used only for a report covering all parties on a side that allows it.
    const bool byPeriod = !p && u.allByPeriod;
    Params params;
    QString where = QStringLiteral("1 = 1");
    // The list of a period counts an item as it stood at the period's end.
    QString regularised = QStringLiteral("D.DATEREGIMPAYE is not null");
    // With a party, every unpaid item it has is listed whatever its date, and an item is
    // regularised when it has a regularisation date.
    if (p) {
        params[QStringLiteral("code")] = p->code;
        where = QStringLiteral("R.%1 = :code").arg(side.partyColumn);
    } else if (byPeriod) {
        params = {{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
        where = QStringLiteral("R.DATELE between :du and :au");
        // For example, an item regularised after the period's end counts here as not regularised.
        regularised = QStringLiteral("D.DATEREGIMPAYE <= :au");
    }
    // `NONREGULARISE` is the amount when the item is not regularised and 0 otherwise, so its sum
    // splits the total.
    auto rows =
        streamed(finance,
               QStringLiteral("select R.DATELE, R.%1 as PARTY, R.IDENTITE, D.PIECE, D.%2 as MONTANT, D.DATEREGIMPAYE,"
                              "       case when %6 then 0 else D.%2 end as NONREGULARISE"
                              "  from %3 D join %4 R on R.NREGLEMENT = D.NREGLEMENT"
                              " where D.NATURE = 'Impayé' and %5"
                              " order by R.DATELE, D.NREGLEMENT, D.LG")
                   .arg(side.partyColumn, side.amountColumn, side.lineTable, side.headerTable, where, regularised),
               params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Date Cons."), 0, field("DATELE"))};
    if (!p) {
        columns.push_back(textColumn(QStringLiteral("Code"), 23, 12, field("PARTY")));
        columns.push_back(textColumn(QStringLiteral("Nom ou Raison Sociale"), 36, 50, field("IDENTITE")));
    }
    // The amount column is kept aside because the summary's rule and labels are placed from its
    // position and width.
    const Column montant = moneyColumn(QStringLiteral("Montant"), 140, field("MONTANT"), false, u.amountMask);
    // With a party, no code and name columns are shown, so the piece column starts at 23 and
    // widens to 110.
    columns.push_back(textColumn(QStringLiteral("Pièce"), p ? 23 : 87, p ? 110 : 52, field("PIECE")));
    columns.push_back(montant);
    columns.push_back(dateColumn(QStringLiteral("Date Reg."), 169, field("DATEREGIMPAYE")));
    const Elements today{text(0, 12, 80, u.situationLabel + shortDate(Clock::today()))};
    const ListLayout list{
        .title = p ? u.titleOne : u.titleAll,
        .criteria = p          ? joined({today, numericPartyLine(side, 18, *p)})
                    : byPeriod ? Elements{text(0, 12, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
                                          text(45, 12, 40, QStringLiteral("Au: ") + shortDate(criteria.au))}
                               : today,
        .columns = columns,
        .summary = joined({
            {rule(montant.x, 1, montant.width)},
            labelledAmount(montant.x - 70, 2, 70, QStringLiteral("Total Impayés Non Régularisés:"),
                           bold({.kind = ReportElement::Sum, .field = QStringLiteral("NONREGULARISE")})),
            labelledAmount(montant.x - 70, 8, 70, QStringLiteral("Total Impayés Régularisés:"),
                           bold(computed([](ReportContext &c) { return c.sum("MONTANT") - c.sum("NONREGULARISE"); }))),
        }),
    };
    return prepared(list, std::move(rows));
}

PreparedReport PartyReports::agedBalance(const Side &side, TDataFinance &finance, const ReportCriteria &criteria)
{
    // The party is optional here: with none chosen, every party's line is computed.
    const std::vector<BalanceAgee::Ligne> lignes =
        BalanceAgee::calculer(finance.session(), side.aged.cote(), criteria.au, criteria.*side.chosen);
    QStringList fields{QStringLiteral("CODE"), QStringLiteral("IDENTITE"), QStringLiteral("TOTAL")};
    for (int c = 0; c < BalanceAgee::NombreColonnes; ++c)
        fields << QStringLiteral("M%1").arg(c);
    auto rows = std::make_unique<TableRows>(fields);
    for (const BalanceAgee::Ligne &l : lignes) {
        // The values follow the order of `fields`: code, name, total, then one amount per age
        // column.
        QVariantList row{l.code, l.nom, l.total()};
        for (const double m : l.montants)
            row << m;
        rows->append(row);
    }
    std::vector<Column> columns{textColumn(QStringLiteral("Code"), 0, 22, field("CODE")),
                                textColumn(QStringLiteral("Nom /Raison Sociale"), 23, 60, field("IDENTITE"))};
    double x = 85;
    // Age columns sit side by side from x 85, each `amountWidth` + 1 apart. The total takes the
    // next place.
    for (int c = 0; c < BalanceAgee::NombreColonnes; ++c, x += amountWidth + 1)
        columns.push_back(moneyColumn(BalanceAgee::titres()[c], x, field(QStringLiteral("M%1").arg(c))));
    columns.push_back(moneyColumn(QStringLiteral("Total"), x, field("TOTAL")));
    Elements criteriaLines{text(0, 12, 80, QStringLiteral("Situation au : ") + shortDate(criteria.au))};
    // The party line needs a chosen party and at least one result line, whose first line supplies
    // the code and name.
    if (const std::optional<int> chosen = criteria.*side.chosen; chosen && !lignes.empty())
        criteriaLines = joined({criteriaLines, partyLine(18, side.partyLabel, lignes.front().code, lignes.front().nom)});
    const ListLayout list{
        .title = side.aged.title,
        .criteria = criteriaLines,
        .columns = columns,
        .totalLabel = QStringLiteral("Totaux"),
        .paper = Paper::a4Landscape(),
    };
    return prepared(list, std::move(rows));
}

PartyReports::Prompt PartyReports::asOfPrompt()
{
    return [](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
        const std::optional<TFrmSelDateDuAu::Periode> chosen = TFrmSelDateDuAu::ask(parent, {.au = false});
        if (!chosen)
            return std::nullopt;
        // Only one date is asked, and it serves as both start and end.
        return ReportCriteria{.du = chosen->du, .au = chosen->du};
    };
}

PartyReports::Prompt PartyReports::periodPrompt(TFrmSelDateDuAu::Options options)
{
    return [options](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
        const std::optional<TFrmSelDateDuAu::Periode> chosen = TFrmSelDateDuAu::ask(parent, options);
        if (!chosen)
            return std::nullopt;
        // `soldeNul` is carried for the balances report's filter.
        return ReportCriteria{.du = chosen->du, .au = chosen->au, .soldeNul = chosen->soldeNul};
    };
}

namespace {

ReportCriteria withParty(const PartyReports::Side &side, TDataFinance &finance, ReportCriteria criteria)
{
    // Reads the party column from the current row of the parties dataset.
    criteria.*side.chosen = finance.datasets()[side.parties].value(side.partyColumn).toInt();
    return criteria;
}

} // namespace

PartyReports::Prompt PartyReports::partyAndPeriod(const Side &side)
{
    return [&side](TDataFinance &finance, QWidget *parent) -> std::optional<ReportCriteria> {
        // A cancelled selection gives no criteria, so no report is built.
        const std::optional<Period> chosen = SelectionDialog::pickWithPeriod(finance, side.selection, parent);
        if (!chosen)
            return std::nullopt;
        return withParty(side, finance, {.du = chosen->du, .au = chosen->au});
    };
}

// A report that lists the party's items whatever their date: the period is not asked.
PartyReports::Prompt PartyReports::partyOnly(const Side &side)
{
    return [&side](TDataFinance &finance, QWidget *parent) -> std::optional<ReportCriteria> {
        if (!SelectionDialog::pick(finance, side.selection, parent))
            return std::nullopt;
        // The period is left at its defaults.
        return withParty(side, finance, {});
    };
}

PartyReports::Build PartyReports::build(PreparedReport (*report)(const Side &, TDataFinance &, const ReportCriteria &),
                                        const Side &side)
{
    // The side is held by reference, so it must outlive the returned closure.
    return [report, &side](TDataFinance &finance, const ReportCriteria &criteria) {
        return report(side, finance, criteria);
    };
}

PartyReports::Build PartyReports::build(PreparedReport (*report)(const Side &, TDataFinance &, const ReportCriteria &,
                                                                 bool),
                                        const Side &side, bool one)
{
    // `one` is copied in, so each closure keeps its own choice between one party and all parties.
    return [report, &side, one](TDataFinance &finance, const ReportCriteria &criteria) {
        return report(side, finance, criteria, one);
    };
}
