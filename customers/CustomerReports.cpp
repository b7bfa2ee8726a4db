#include "CustomerReports.h"

#include "ClientScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "ReportContext.h"
#include "SelectionDialog.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TFrmSelDateDuAu.h"

#include <algorithm>
#include <cmath>

namespace {

const QString amountMask = QStringLiteral("#,##0.000");
const QString dateMask = QStringLiteral("dd/mm/yyyy");
constexpr double pageWidth = 190; // A4 portrait inside its 10 mm margins
constexpr double lineHeight = 5;
constexpr double amountWidth = 26;

using Elements = std::vector<ReportElement>;
using Params = QVariantMap;

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Amounts are compared to the millime: sums of doubles leave dust such as -2e-13.
bool isZero(double amount)
{
    return std::llround(amount * 1000) == 0;
}

ReportElement text(double x, double y, double width, const QString &caption, Qt::Alignment align = Qt::AlignLeft)
{
    return {.kind = ReportElement::Text, .rect = {x, y, width, lineHeight}, .text = caption, .align = align};
}

ReportElement field(const QString &name)
{
    return {.kind = ReportElement::Field, .field = name};
}

ReportElement computed(std::function<QVariant(ReportContext &)> expression)
{
    return {.kind = ReportElement::Expression, .expression = std::move(expression)};
}

QString trimmedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// A value known when the report is built: a criterion, a total read beforehand. Fixed-width
// columns come padded, as fields of a row do.
ReportElement fixed(const QVariant &value)
{
    const QVariant shown = value.typeId() == QMetaType::QString ? QVariant(trimmedRight(value.toString())) : value;
    return computed([shown](ReportContext &) { return shown; });
}

ReportElement placed(ReportElement element, double x, double y, double width, const QString &mask = {},
                     Qt::Alignment align = Qt::AlignLeft)
{
    element.rect = {x, y, width, lineHeight};
    element.mask = mask;
    element.align = align;
    return element;
}

ReportElement bold(ReportElement element)
{
    element.font.bold = true;
    return element;
}

ReportElement rule(double x, double y, double width)
{
    return {.kind = ReportElement::Line, .rect = {x, y, width, 0}};
}

// A caption and its amount on one line, the amount right-aligned after the caption.
Elements labelledAmount(double x, double y, double labelWidth, const QString &label, ReportElement amount)
{
    return {text(x, y, labelWidth, label),
            placed(std::move(amount), x + labelWidth, y, amountWidth, amountMask, Qt::AlignRight)};
}

// A caption followed by a customer's code and name.
Elements customerLine(double y, const QString &label, const QVariant &code, const QVariant &name)
{
    return {text(0, y, 16, label), placed(fixed(code), 16, y, 23), placed(fixed(name), 40, y, 100)};
}

Elements joined(std::initializer_list<Elements> parts)
{
    Elements all;
    for (const Elements &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A column of a list: its title in the page header, what each row prints under it,
// and whether the summary totals it.
struct Column {
    QString title;
    double x = 0;
    double width = 0;
    ReportElement value{};
    bool total = false;

    ReportElement heading(double y) const { return bold(text(x, y, width, title, value.align)); }
    ReportElement cell() const { return placed(value, x, 0, width, value.mask, value.align); }
    ReportElement sum(double y) const
    {
        return bold(placed({.kind = ReportElement::Sum, .field = value.field, .expression = value.expression}, x, y,
                           width, value.mask, value.align));
    }
};

Column textColumn(const QString &title, double x, double width, ReportElement value)
{
    return {.title = title, .x = x, .width = width, .value = std::move(value)};
}

Column dateColumn(const QString &title, double x, ReportElement value)
{
    value.mask = dateMask;
    return {.title = title, .x = x, .width = 20, .value = std::move(value)};
}

Column moneyColumn(const QString &title, double x, ReportElement value, bool total = true,
                   const QString &mask = amountMask)
{
    value.mask = mask;
    value.align = Qt::AlignRight;
    return {.title = title, .x = x, .width = amountWidth, .value = std::move(value), .total = total};
}

// A list report: title and criteria on top of every page, column titles, one line per
// row, the column totals (after `totalLabel`) and the other summary lines, "Page" at the foot.
struct ListLayout {
    QString title;
    Elements criteria;
    std::vector<Column> columns;
    QString totalLabel = {};
    Elements summary = {}; // under the column totals
};

double bottomOf(const Elements &elements, double least)
{
    double bottom = least;
    for (const ReportElement &element : elements)
        bottom = std::max(bottom, element.rect.bottom());
    return bottom;
}

ReportDefinition listReport(const ListLayout &list)
{
    Elements header{{.kind = ReportElement::Text, .rect = {0, 0, pageWidth, 9}, .text = list.title,
                     .align = Qt::AlignHCenter, .font = {.pointSize = 14, .bold = true}}};
    header.insert(header.end(), list.criteria.begin(), list.criteria.end());
    const double titlesTop = bottomOf(list.criteria, 9) + 3;
    header.push_back(rule(0, titlesTop, pageWidth));
    Elements detail;
    Elements summary;
    double totalsLeft = pageWidth, totalsRight = 0;
    for (const Column &column : list.columns) {
        header.push_back(column.heading(titlesTop + 0.5));
        detail.push_back(column.cell());
        if (column.total) {
            summary.push_back(column.sum(2));
            totalsLeft = std::min(totalsLeft, column.x);
            totalsRight = std::max(totalsRight, column.x + column.width);
        }
    }
    header.push_back(rule(0, titlesTop + 6, pageWidth));
    if (!summary.empty()) {
        summary.push_back(rule(totalsLeft, 1, totalsRight - totalsLeft));
        if (!list.totalLabel.isEmpty())
            summary.push_back(bold(text(totalsLeft - 42, 2, 40, list.totalLabel, Qt::AlignRight)));
    }
    summary.insert(summary.end(), list.summary.begin(), list.summary.end());
    return {
        .title = list.title,
        .paper = Paper::a4(),
        .font = {.family = QStringLiteral("Arial"), .pointSize = 9},
        .pageHeader = {.height = titlesTop + 8, .elements = header},
        .detail = {.height = lineHeight, .elements = detail},
        .summary = {.height = bottomOf(summary, 0) + 2, .elements = summary},
        .pageFooter = {.height = 8,
                       .elements = {rule(0, 1, pageWidth),
                                    {.kind = ReportElement::PageNumber, .rect = {pageWidth - 40, 2, 40, lineHeight},
                                     .text = QStringLiteral("Page "), .align = Qt::AlignRight}}},
    };
}

PreparedReport prepared(const ListLayout &list, std::unique_ptr<TableRows> rows)
{
    return {.definition = listReport(list), .rows = std::move(rows)};
}

std::unique_ptr<TableRows> rowsOf(TDataFinance &finance, const QString &sql, const Params &params = {})
{
    return ReportCommands::queryRows(finance.session(), sql, params);
}

// The chosen customer's numeric code, commercial code and name, read by code.
struct Customer {
    int code = 0;
    QVariant commercialCode;
    QVariant name;
};

Customer customer(TDataFinance &finance, const ReportCriteria &criteria)
{
    if (!criteria.client)
        throw StoreError(QStringLiteral("Aucun client choisi."));
    const auto row = rowsOf(finance, QStringLiteral("select CLIENT1, IDENTITE from CLIENT where CLIENT = :client"),
                            {{QStringLiteral("client"), *criteria.client}});
    return {.code = *criteria.client, .commercialCode = row->value(0, "CLIENT1"), .name = row->value(0, "IDENTITE")};
}

// What a movement of SITUATION_CLIENT is called on the statement.
QString libelle(ReportContext &c)
{
    const QString numero = c.value("NUMERO").toString();
    const QString piece = trimmedRight(c.value("PIECE").toString());
    switch (c.value("TYPEE").toInt()) {
    case 1:
        return QStringLiteral("Av. N°: ") + numero;
    case 2:
        return QStringLiteral("Fact.N°: ") + (piece.trimmed().isEmpty() ? numero : piece);
    case 4:
    case 7:
    case 8:
        return trimmedRight(QStringLiteral("Règ.N°:") + numero + QStringLiteral("  ") + piece);
    case 9:
        return trimmedRight(QStringLiteral("Règ.Sur Facture N°:") + numero + QStringLiteral("  ") + piece);
    default:
        return {};
    }
}

PreparedReport statement(TDataFinance &finance, const ReportCriteria &criteria)
{
    const Customer client = customer(finance, criteria);
    const Params params{{QStringLiteral("client"), client.code}, {QStringLiteral("du"), criteria.du},
                        {QStringLiteral("au"), criteria.au}};
    // Opening balance, instruments received before the period still due at its start, and
    // instruments due after its end whatever their date. The customer's own opening balance
    // is carried even when dated inside the period: it is never a line, and would
    // otherwise be lost from the statement.
    const auto figures = rowsOf(finance, QStringLiteral(
        "select coalesce(sum(case when (DATEE < :du or (TYPEE = 3 and DATEE <= :au)) and TYPEE not in (5, 6)"
        "                    then DEBIT - CREDIT end), 0) as SOLDE,"
        "       coalesce(sum(case when TYPEE = 7 and DATEE < :du and DATEEECHE > :du then CREDIT end), 0) as DEBUT,"
        "       coalesce(sum(case when TYPEE = 7 and DATEEECHE > :au then CREDIT end), 0) as FIN"
        "  from SITUATION_CLIENT where CLIENT = :client"), params);
    const double opening = figures->value(0, "SOLDE").toDouble();
    auto rows = rowsOf(finance, QStringLiteral(
        "select DATEE, TYPEE, NUMERO, DATEEECHE, PIECE,"
        "       sum(DEBIT) as DEBIT, sum(CREDIT) as CREDIT, sum(ENCOURS) as ENCOURS"
        "  from SITUATION_CLIENT"
        " where CLIENT = :client and DATEE between :du and :au and TYPEE not in (3, 5, 6)"
        " group by DATEE, TYPEE, NUMERO, DATEEECHE, PIECE"
        " order by DATEE, TYPEE, NUMERO, PIECE"), params);

    // Carried in the running state, which every layout empties: a reprint starts again.
    ReportElement solde = computed([opening](ReportContext &c) {
        const double value = c.state().value("solde", opening).toDouble() + c.number("DEBIT") - c.number("CREDIT");
        c.state()["solde"] = value;
        return value;
    });
    auto shownUnlessZero = [](const QString &name) {
        ReportElement amount = field(name);
        amount.visibleWhen = [name](ReportContext &c) { return !isZero(c.number(name)); };
        return amount;
    };
    ReportElement echeance = field("DATEEECHE");
    echeance.visibleWhen = [](ReportContext &c) { return c.value("TYPEE").toInt() == 7; };

    const ListLayout list{
        .title = QStringLiteral("Relevé de compte Client"),
        .criteria = joined({
            {text(0, 12, 40, QStringLiteral("Du : ") + shortDate(criteria.du)),
             text(45, 12, 40, QStringLiteral("Au : ") + shortDate(criteria.au))},
            customerLine(18, QStringLiteral("Client :"), client.commercialCode, client.name),
            labelledAmount(116, 12, 26, QStringLiteral("Solde : "), fixed(opening)),
            labelledAmount(116, 18, 26, QStringLiteral("Echéances : "), fixed(figures->value(0, "DEBUT"))),
        }),
        .columns = {dateColumn(QStringLiteral("Date"), 0, field("DATEE")),
                    textColumn(QStringLiteral("Libelle mouvement"), 21, 66, computed(libelle)),
                    moneyColumn(QStringLiteral("Débit"), 88, shownUnlessZero("DEBIT")),
                    moneyColumn(QStringLiteral("Crédit"), 115, shownUnlessZero("CREDIT")),
                    moneyColumn(QStringLiteral("Solde"), 142, solde, false),
                    dateColumn(QStringLiteral("Echéance"), 170, echeance)},
        .summary = joined({
            labelledAmount(116, 9, 26, QStringLiteral("Solde : "), bold(computed([opening](ReportContext &c) {
                               return opening + c.sum("DEBIT") - c.sum("CREDIT");
                           }))),
            labelledAmount(116, 15, 26, QStringLiteral("Echéances : "), bold(fixed(figures->value(0, "FIN")))),
        }),
    };
    return prepared(list, std::move(rows));
}

PreparedReport balances(TDataFinance &finance, const ReportCriteria &criteria)
{
    // Without "Solde Nul", a customer is left out when nothing is owed, held or unregularised.
    // The sums come per customer before the names are joined to them.
    auto rows =
        rowsOf(finance,
               QStringLiteral("select S.CLIENT, C.CLIENT1, C.IDENTITE, S.DEBIT, S.CREDIT, S.SOLDE, S.ENCOURS, S.NECHU"
                              "  from SOLDES_CLIENT(:date) S left join CLIENT C on C.CLIENT = S.CLIENT"
                              " where :soldenul = 1 or round(S.RESTE, 3) <> 0"
                              " order by S.CLIENT"),
               {{QStringLiteral("date"), criteria.du}, {QStringLiteral("soldenul"), int(criteria.soldeNul)}});
    const ListLayout list{
        .title = QStringLiteral("Etat des soldes Clients"),
        .criteria = {text(0, 12, 80, QStringLiteral("Situation au : ") + shortDate(criteria.du))},
        .columns = {textColumn(QStringLiteral("Code"), 0, 22, field("CLIENT1")),
                    textColumn(QStringLiteral("Nom /Raison Sociale"), 23, 62, field("IDENTITE")),
                    moneyColumn(QStringLiteral("Debit"), 86, field("DEBIT")),
                    moneyColumn(QStringLiteral("Credit"), 112, field("CREDIT")),
                    moneyColumn(QStringLiteral("Solde"), 138, field("SOLDE")),
                    moneyColumn(QStringLiteral("N. Echu"), 164, field("NECHU"))},
    };
    return prepared(list, std::move(rows));
}

// Whether a due-date or unpaid report lists every customer or the chosen one.
enum class Scope { allCustomers, oneCustomer };

// The due-date and unpaid reports print the numeric code.
Elements numericCustomerLine(double y, const Customer &client)
{
    return customerLine(y, QStringLiteral("Client:"), client.code, client.name);
}

std::optional<Customer> chosenCustomer(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    return scope == Scope::oneCustomer ? std::optional(customer(finance, criteria)) : std::nullopt;
}

// Cheques and bills falling due in the period, of every customer or of the chosen one.
PreparedReport dueDates(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    const std::optional<Customer> client = chosenCustomer(finance, criteria, scope);
    Params params{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    if (client)
        params[QStringLiteral("client")] = client->code;
    auto rows = rowsOf(finance, QStringLiteral(
        "select D.ECHEANCE, R.CLIENT, R.IDENTITE, D.PIECE, D.MOTANT"
        "  from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
        " where D.NATURE in ('Chèque', 'Effet') and D.ECHEANCE between :du and :au%1"
        " order by D.ECHEANCE, D.NREGLEMENT, D.LG").arg(client ? QStringLiteral(" and R.CLIENT = :client") : QString()),
        params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Echéance"), 0, field("ECHEANCE"))};
    if (!client)
        columns.push_back(textColumn(QStringLiteral("Nom Client "), 22, 80, field("IDENTITE")));
    columns.push_back(textColumn(QStringLiteral("Pièce"), client ? 22 : 104, 50, field("PIECE")));
    columns.push_back(
        moneyColumn(QStringLiteral("Montant"), 164, field("MOTANT"), true, QStringLiteral("#,###,##0.000")));
    const ListLayout list{
        .title = client ? QStringLiteral("Echéances Client") : QStringLiteral("Echéances des Clients"),
        .criteria = joined({
            {text(0, 12, 80, QStringLiteral("Situation du: ") + shortDate(Clock::today())),
             text(0, 18, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
             text(45, 18, 40, QStringLiteral("Au: ") + shortDate(criteria.au))},
            client ? numericCustomerLine(24, *client) : Elements{},
        }),
        .columns = columns,
        .totalLabel = QStringLiteral("Total"),
    };
    return prepared(list, std::move(rows));
}

// Instruments that came back unpaid: of a period, or of the chosen customer whatever their date.
PreparedReport unpaidItems(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    const std::optional<Customer> client = chosenCustomer(finance, criteria, scope);
    const Params params = client ? Params{{QStringLiteral("client"), client->code}}
                                 : Params{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    auto rows = rowsOf(finance, QStringLiteral(
        "select R.DATELE, R.CLIENT, R.IDENTITE, D.PIECE, D.MOTANT, D.DATEREGIMPAYE,"
        "       case when D.DATEREGIMPAYE is null then D.MOTANT else 0 end as NONREGULARISE"
        "  from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
        " where D.NATURE = 'Impayé' and %1"
        " order by R.DATELE, D.NREGLEMENT, D.LG")
        .arg(client ? QStringLiteral("R.CLIENT = :client") : QStringLiteral("R.DATELE between :du and :au")),
        params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Date Cons."), 0, field("DATELE"))};
    if (!client) {
        columns.push_back(textColumn(QStringLiteral("Code"), 23, 12, field("CLIENT")));
        columns.push_back(textColumn(QStringLiteral("Nom ou Raison Sociale"), 36, 50, field("IDENTITE")));
    }
    const Column montant = moneyColumn(QStringLiteral("Montant"), 140, field("MOTANT"), false);
    columns.push_back(textColumn(QStringLiteral("Pièce"), client ? 23 : 87, client ? 110 : 52, field("PIECE")));
    columns.push_back(montant);
    columns.push_back(dateColumn(QStringLiteral("Date Reg."), 169, field("DATEREGIMPAYE")));
    const ListLayout list{
        .title = client ? QStringLiteral("Etat des Impayés Client") : QStringLiteral("Etat des Impayés Clients"),
        .criteria = client ? joined({{text(0, 12, 80, QStringLiteral("Situation Du: ") + shortDate(Clock::today()))},
                                     numericCustomerLine(18, *client)})
                           : Elements{text(0, 12, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
                                      text(45, 12, 40, QStringLiteral("Au: ") + shortDate(criteria.au))},
        .columns = columns,
        .summary = joined({
            {rule(montant.x, 1, montant.width)},
            labelledAmount(montant.x - 70, 2, 70, QStringLiteral("Total Impayés Non Régularisés:"),
                           bold({.kind = ReportElement::Sum, .field = QStringLiteral("NONREGULARISE")})),
            labelledAmount(montant.x - 70, 8, 70, QStringLiteral("Total Impayés Régularisés:"),
                           bold(computed([](ReportContext &c) { return c.sum("MOTANT") - c.sum("NONREGULARISE"); }))),
        }),
    };
    return prepared(list, std::move(rows));
}

PreparedReport unpaidInvoices(TDataFinance &finance, const ReportCriteria &)
{
    // Not the payment screen's 0.001: an invoice short by half a millime is still listed.
    auto rows = rowsOf(finance, QStringLiteral(
        "select NFACTURE, DATELE, CLIENT, IDENTITE, TOTAL, REGLE, TOTAL - REGLE as RESTE"
        "  from (select NFACTURE, DATELE, CLIENT, IDENTITE, coalesce(TOTAL, 0) as TOTAL,"
        "               coalesce(REGLE, 0) as REGLE from CLIFACTURE)"
        " where TOTAL - REGLE > 0.00001"
        " order by NFACTURE"));
    const QString mask = QStringLiteral("# ##0.000");
    const ListLayout list{
        .title = QStringLiteral("Factures non Règlées Clients"),
        .criteria = {text(0, 12, 60, QStringLiteral("Le: ") + shortDate(Clock::today()))},
        .columns = {textColumn(QStringLiteral("N°Facture"), 0, 18, field("NFACTURE")),
                    dateColumn(QStringLiteral("Date"), 20, field("DATELE")),
                    textColumn(QStringLiteral("Code Clt"), 42, 16, field("CLIENT")),
                    textColumn(QStringLiteral("Nom Client"), 60, 48, field("IDENTITE")),
                    moneyColumn(QStringLiteral("Montant Fre"), 110, field("TOTAL"), true, mask),
                    moneyColumn(QStringLiteral("Montant Payé"), 137, field("REGLE"), true, mask),
                    moneyColumn(QStringLiteral("Reste N.Payé"), 164, field("RESTE"), true, mask)},
        .totalLabel = QStringLiteral("Totaux"),
    };
    return prepared(list, std::move(rows));
}

using Prompt = decltype(ReportCommand::prompt);
using Build = decltype(ReportCommand::build);

Prompt periodPrompt(TFrmSelDateDuAu::Options options)
{
    return [options](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
        const std::optional<TFrmSelDateDuAu::Periode> chosen = TFrmSelDateDuAu::ask(parent, options);
        if (!chosen)
            return std::nullopt;
        return ReportCriteria{.du = chosen->du, .au = chosen->au, .soldeNul = chosen->soldeNul};
    };
}

Build scoped(PreparedReport (*report)(TDataFinance &, const ReportCriteria &, Scope), Scope scope)
{
    return [report, scope](TDataFinance &finance, const ReportCriteria &criteria) {
        return report(finance, criteria, scope);
    };
}

int currentCustomer(TDataFinance &finance)
{
    return finance.datasets()["Iclient"].value("CLIENT").toInt();
}

std::optional<ReportCriteria> customerAndPeriod(TDataFinance &finance, QWidget *parent)
{
    const std::optional<Period> chosen = SelectionDialog::pickWithPeriod(finance, ClientScreens::selection(), parent);
    if (!chosen)
        return std::nullopt;
    return ReportCriteria{.client = currentCustomer(finance), .du = chosen->du, .au = chosen->au};
}

// The customer's unpaid items are listed whatever their date: the period is not asked.
std::optional<ReportCriteria> customerOnly(TDataFinance &finance, QWidget *parent)
{
    if (!SelectionDialog::pick(finance, ClientScreens::selection(), parent))
        return std::nullopt;
    return ReportCriteria{.client = currentCustomer(finance)};
}

} // namespace

const std::vector<ReportCommand> &CustomerReports::commands()
{
    static const std::vector<ReportCommand> all{
        {QStringLiteral("Relevé Client"), customerAndPeriod, statement},
        {QStringLiteral("Soldes Clients"), periodPrompt({.au = false, .soldeNul = true}), balances},
        {QStringLiteral("Echéances Clients"), periodPrompt({}), scoped(dueDates, Scope::allCustomers)},
        {QStringLiteral("Echéances d'un Client"), customerAndPeriod, scoped(dueDates, Scope::oneCustomer)},
        {QStringLiteral("Etat des Impayés"), periodPrompt({}), scoped(unpaidItems, Scope::allCustomers)},
        {QStringLiteral("Etat des Impayés/Client"), customerOnly, scoped(unpaidItems, Scope::oneCustomer)},
        {QStringLiteral("Factures Non Règlées"), {}, unpaidInvoices},
    };
    return all;
}

PreparedReport CustomerReports::paymentVoucher(TDataFinance &finance, int nreglement)
{
    const Params params{{QStringLiteral("nreglement"), nreglement}};
    const auto payment = rowsOf(finance, QStringLiteral(
        "select DATELE, CLIENT, IDENTITE, ADRESSE, TOTALREG, TOTALREMISE"
        "  from CLIENTREG where NREGLEMENT = :nreglement"),
        params);
    auto lines = rowsOf(finance, QStringLiteral(
        "select PIECE, NATURE, MOTANT, REMISE, COMPTE, ECHEANCE, DTVIREMENT"
        "  from CLIENTREGDETAIL where NREGLEMENT = :nreglement order by LG"), params);
    auto header = [&payment](const char *name) { return fixed(payment->value(0, name)); };
    const Column montant = moneyColumn(QStringLiteral("Montant"), 72, field("MOTANT"), false);
    const ListLayout list{
        .title = QStringLiteral("Reglement N° : %1").arg(nreglement),
        .criteria = joined({
            {text(0, 12, 14, QStringLiteral("Date :")), placed(header("DATELE"), 14, 12, 25, dateMask)},
            customerLine(18, QStringLiteral("Client:"), payment->value(0, "CLIENT"), payment->value(0, "IDENTITE")),
            {placed(header("ADRESSE"), 40, 24, 100)},
        }),
        .columns = {textColumn(QStringLiteral("Piece"), 0, 50, field("PIECE")),
                    textColumn(QStringLiteral("Nature"), 52, 20, field("NATURE")),
                    montant,
                    moneyColumn(QStringLiteral("Remise"), 100, field("REMISE"), false),
                    textColumn(QStringLiteral("Compte"), 129, 15, field("COMPTE")),
                    dateColumn(QStringLiteral("Echeance"), 146, field("ECHEANCE")),
                    dateColumn(QStringLiteral("Dt Virement"), 168, field("DTVIREMENT"))},
        .summary = joined({
            {rule(0, 1, pageWidth)},
            labelledAmount(montant.x - 40, 3, 40, QStringLiteral("Total Reglement"), bold(header("TOTALREG"))),
            labelledAmount(montant.x - 40, 9, 40, QStringLiteral("Total Remise"), bold(header("TOTALREMISE"))),
        }),
    };
    return prepared(list, std::move(lines));
}
