/*
 * Builds the report of one cheque book. The book's row is looked up first and must exist. Then
 * every cheque of that book and account is listed in number order, with a count per state at the
 * foot. The interactive command gets the book from a selection dialog over CARNET_CHEQUE, and its
 * current row gives the account and number that build receives as criteria.
 */
#include "CarnetEtat.h"

#include "Clock.h"
#include "Dataset.h"
#include "ListReport.h"
#include "SelectionDialog.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <map>

using namespace ListReport;

namespace {

// The declaration is built once and returned by reference, so the dialog and the dataset lookup in
// pickBook both use the same dataset name.
const SelectionDeclaration &selectionCarnet()
{
    static const SelectionDeclaration declaration{
        .name = "TFrmSelectionCarnet",
        .caption = "Selection du Carnet",
        .dataset = "ICarnets",
        .table = "CARNET_CHEQUE",
        .order = "CODE_COMPTE",
        .columns =
            {
                {.title = "Compte", .field = "CODE_COMPTE", .width = 70},
                {.title = "Banque", .field = "BANQUE", .width = 130},
                {.title = "Carnet", .field = "NUMERO", .width = 60, .kind = ValueKind::Integer},
                {.title = "Du Chèque", .field = "CHEQUE_DEBUT", .width = 80},
                {.title = "Au Chèque", .field = "CHEQUE_FIN", .width = 80},
                {.title = "Date", .field = "DATELE", .width = 90, .kind = ValueKind::Date},
            },
        .filters = {{.name = "ECOMPTE", .label = "Compte", .column = "CODE_COMPTE"}},
        .acceptCaption = "Valider",
    };
    return declaration;
}

// Returns no criteria when the dialog is refused or the dataset has no row. Otherwise it returns
// the current row's trimmed account and its book number.
std::optional<ReportCriteria> pickBook(TDataFinance &finance, QWidget *parent)
{
    if (!SelectionDialog::pick(finance, selectionCarnet(), parent))
        return std::nullopt;
    // The chosen book is read from the current row of the dataset that the declaration names.
    Dataset &books = finance.datasets()[selectionCarnet().dataset];
    if (books.isEmpty())
        return std::nullopt;
    return ReportCriteria{.compte = books.value(QStringLiteral("CODE_COMPTE")).toString().trimmed(),
                          .numero = books.value(QStringLiteral("NUMERO")).toInt()};
}

} // namespace

PreparedReport CarnetEtat::build(TDataFinance &finance, const ReportCriteria &criteria)
{
    if (!criteria.numero)
        throw StoreError(QStringLiteral("Aucun carnet choisi (--numero)."));
    // The book number is always a parameter. The account is added to the filter only when the
    // criteria give one, and then it narrows the lookup to that account's book.
    Params params{{QStringLiteral("carnet"), *criteria.numero}};
    QString ofAccount;
    if (!criteria.compte.isEmpty()) {
        params[QStringLiteral("compte")] = criteria.compte;
        ofAccount = QStringLiteral(" and CODE_COMPTE = :compte");
    }
    const auto book = rowsOf(finance,
                             QStringLiteral("select CODE_COMPTE, BANQUE, NCOMPTE, CHEQUE_DEBUT, CHEQUE_FIN, DATELE"
                                            "  from CARNET_CHEQUE where NUMERO = :carnet%1")
                                 .arg(ofAccount),
                             params);
    // No matching row means the number, or the number with that account, names no book.
    if (book->rowCount() == 0)
        throw StoreError(QStringLiteral("Le carnet %1 n'existe pas").arg(*criteria.numero));
    // The account for the cheque query comes from the book found, not from the criteria, so it is
    // set even when the criteria gave none. When several books match, the first row wins.
    const QString compte = book->value(0, QStringLiteral("CODE_COMPTE")).toString().trimmed();
    const Params ofBook{{QStringLiteral("carnet"), *criteria.numero}, {QStringLiteral("compte"), compte}};
    // Numbers without leading zeros: "4510" comes after "4509", not after "451".
    auto rows = rowsOf(finance,
                       QStringLiteral("select NUMERO, ETAT, LIBELLE, DATELE, MONTANT, ECHEANCE from CHEQUE"
                                      " where CODE_CARNET = :carnet and NUMEROCOMPTE = :compte"
                                      " order by char_length(NUMERO), NUMERO"),
                       ofBook);
    // std::map keeps the states in ascending name order and adds up repeated ones. Trimming makes
    // padded values count together. Example: states "Validé", "Annulé", "Validé" give "Annulé :
    // 1", then "Validé : 2".
    std::map<QString, int> counts; // per state, in the order of their names
    for (int i = 0; i < rows->rowCount(); ++i)
        ++counts[rows->value(i, QStringLiteral("ETAT")).toString().trimmed()];
    Elements summary;
    // Each state line adds lineHeight before it is placed, so the first line sits at 2 +
    // lineHeight. The total then goes one line below the last state.
    double y = 2;
    for (const auto &[etat, nombre] : counts)
        summary.push_back(text(0, y += lineHeight, 120, QStringLiteral("%1 : %2").arg(etat).arg(nombre)));
    // The total counts every row, so it equals the sum of the per-state counts.
    summary.push_back(text(0, y + lineHeight, 120, QStringLiteral("Nombre de chèques : %1").arg(rows->rowCount())));
    const ListLayout list{
        .title = QStringLiteral("Etat global du Carnet de Chèques"),
        .criteria = {text(0, 11, 60, QStringLiteral("Date: ") + shortDate(Clock::today())),
                     text(0, 17, 60, QStringLiteral("Compte: ") + compte),
                     text(62, 17, 128,
                          book->value(0, QStringLiteral("BANQUE")).toString().trimmed() + QStringLiteral("  ") +
                              book->value(0, QStringLiteral("NCOMPTE")).toString()),
                     text(0, 23, 190,
                          QStringLiteral("Carnet N° %1 : chèques %2 à %3, du %4")
                              .arg(QString::number(*criteria.numero),
                                   book->value(0, QStringLiteral("CHEQUE_DEBUT")).toString(),
                                   book->value(0, QStringLiteral("CHEQUE_FIN")).toString(),
                                   shortDate(book->value(0, QStringLiteral("DATELE")).toDate())))},
        .columns = {textColumn(QStringLiteral("Chèque N°"), 0, 20, field(QStringLiteral("NUMERO"))),
                    textColumn(QStringLiteral("Etat"), 21, 32, field(QStringLiteral("ETAT"))),
                    textColumn(QStringLiteral("Libellé"), 54, 64, field(QStringLiteral("LIBELLE"))),
                    dateColumn(QStringLiteral("Emis le"), 119, field(QStringLiteral("DATELE"))),
                    dateColumn(QStringLiteral("Echéance"), 141, field(QStringLiteral("ECHEANCE"))),
                    moneyColumn(QStringLiteral("Montant"), 164, field(QStringLiteral("MONTANT")))},
        .totalLabel = QStringLiteral("Total émis"),
        .summary = summary,
        .ruled = true,
    };
    return prepared(list, std::move(rows));
}

// The picker runs first, and its criteria go to build.
ReportCommand CarnetEtat::command()
{
    return {QStringLiteral("Etat global d'un Carnet de Chèques"), &pickBook, &build};
}
