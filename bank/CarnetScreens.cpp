/*
 * Provides the list of every cheque book and its edit screen. createList points the shared
 * "ICarnetCheque" dataset at all books, builds the generic list screen over it, and puts a
 * vertical title beside its grid. The edit screen works on that same dataset, with the account's
 * bank and number shown in its two read-only fields.
 */
#include "CarnetScreens.h"

#include "Dataset.h"
#include "ListScreen.h"
#include "TDataFinance.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTableView>

namespace {

const ListDeclaration books{
    .name = "TFrmCarnetCheque",
    .caption = "Carnet de Chèque",
    .dataset = "ICarnetCheque",
    .table = "CARNET_CHEQUE",
    .columns =
        {
            {.title = "Code", .field = "CODE_COMPTE", .width = 80, .search = "CODE_COMPTE"},
            {.title = "Chèque Début", .field = "CHEQUE_DEBUT", .width = 120, .search = "Cheque_Debut"},
            {.title = "Chèque Fin", .field = "CHEQUE_FIN", .width = 120, .search = "Cheque_fin"},
        },
};

const EditDeclaration bookScreen{
    .name = "TFrmCarnetChequeMAJ",
    .caption = "Carnet de Chèques",
    .fields =
        {
            {.label = "Code Compte", .field = "CODE_COMPTE", .pickList = true},
            {.label = "Chèque début", .field = "CHEQUE_DEBUT", .maxLength = 7},
            {.label = "Chèque fin", .field = "CHEQUE_FIN", .maxLength = 7},
            {.label = "Banque", .field = "BANQUE", .readOnly = true},
            {.label = "N°Compte", .field = "LIBELLECOMPTE", .readOnly = true},
        },
    .cancelCaption = "Annuler",
};

} // namespace

QWidget *CarnetScreens::createList(TDataFinance &finance)
{
    // Every book, whichever account another screen showed last.
    Dataset &carnets = finance.datasets()[QStringLiteral("ICarnetCheque")];
    // The dataset is shared with ChequeBookPanes, which narrows it to one account. It is closed
    // before its query is replaced.
    carnets.close();
    carnets.setSql(QStringLiteral("select * from CARNET_CHEQUE order by numero"));
    // The factory keeps `finance` by reference, so the finance data must outlive the list screen.
    auto *list = new ListScreen(finance, books,
                                [&finance](QWidget *parent) { return new TFrmCarnetChequeMAJ(finance, parent); });
    // The title down the left side of the grid, one letter per line.
    auto *title = new QLabel(QStringLiteral("C\nA\nR\nN\nE\nT\nS\n\nD\nE\n\nC\nH\nE\nQ\nU\nE\nS"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto *framed = new QWidget;
    // replaceWidget hands back the layout item that held the grid. Deleting it frees only that
    // item; the grid itself is placed again inside `framed`, next to the title.
    delete list->layout()->replaceWidget(list->grid(), framed);
    auto *row = new QHBoxLayout(framed);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    // Stretch factor 1 gives the grid all the width the title does not use.
    row->addWidget(list->grid(), 1);
    return list;
}

// The pairs name BANQUE with BANQUE and NUMERO_COMPTE with LIBELLECOMPTE, and the second names in
// each pair are the read-only fields of bookScreen.
TFrmCarnetChequeMAJ::TFrmCarnetChequeMAJ(TDataFinance &finance, QWidget *parent)
    : AccountDocumentScreen(finance, finance.datasets()[QStringLiteral("ICarnetCheque")], bookScreen,
                            {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "LIBELLECOMPTE"}}, parent)
{
}
