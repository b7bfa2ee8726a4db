#include "CaisseScreens.h"

#include "Dataset.h"
#include "ListQuery.h"
#include "TDataFinance.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

const QString libelle = QStringLiteral("Libellé");

const ListDeclaration registers{
    .name = "TFrmCaisse",
    .caption = "Caisses",
    .dataset = "ICaisse",
    .table = "CAISSE",
    .columns = {{.title = libelle, .field = "LIBELLE", .width = 300, .search = "libelle"}},
};

const ListDeclaration expenseTypes{
    .name = "TFrmTypedepense",
    .caption = "Types de dépense",
    .dataset = "ItypeDepense",
    .table = "TYPE_DEPENSE",
    .columns = {{.title = libelle, .field = "LIBELLE", .width = 300, .search = "LIBELLE"}},
};

const ListDeclaration expenses{
    .name = "TFrmDepense",
    .caption = "Dépenses",
    .dataset = "idepense",
    .table = "DEPENSE",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Caisse", .field = "CODE_CAISSE", .width = 170, .search = "CODE_CAISSE"},
            {.title = "Date",
             .field = "DATE_IMPUTATION",
             .width = 95,
             .search = "DATE_imputation",
             .kind = ValueKind::Date},
            {.title = "Type", .field = "TYPE_DEPENSE", .width = 210, .search = "Type_Depense"},
            {.title = libelle, .field = "LIBELLE", .width = 220, .search = "Libelle"},
            {.title = "Montant", .field = "MONTANT", .width = 110, .search = "Montant", .kind = ValueKind::Money},
        },
};

const ListDeclaration fundings{
    .name = "TFrmalimentationCaisse",
    .caption = "Alimentation Caisse",
    .dataset = "Ialimentationcaisse",
    .table = "ALIMENTATION_CAISSE",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Caisse", .field = "CODE_CAISSE", .width = 170, .search = "CODE_CAISSE"},
            {.title = "Date",
             .field = "DATE_ALIMENTATION",
             .width = 95,
             .search = "DATE_ALIMENTATION",
             .kind = ValueKind::Date},
            {.title = libelle, .field = "LIBELLE", .width = 220, .search = "Libelle"},
            {.title = "Montant", .field = "MONTANT", .width = 110, .search = "Montant", .kind = ValueKind::Money},
        },
};

EditDeclaration nameScreen(const char *name, const char *caption)
{
    return {.name = name,
            .caption = caption,
            .fields = {{.label = libelle, .field = "LIBELLE", .maxLength = 30}},
            .cancelCaption = "Annuler"};
}

const EditDeclaration expenseScreen{
    .name = "TFrmDepenseMAJ",
    .caption = "Dépense",
    .fields =
        {
            {.label = "Dépense N°", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            {.label = "Caisse", .field = "CODE_CAISSE", .pickList = true},
            {.label = "Date", .field = "DATE_IMPUTATION", .kind = ValueKind::Date},
            {.label = "Type Dépense", .field = "TYPE_DEPENSE", .pickList = true},
            {.label = "Libéllé", .field = "LIBELLE", .maxLength = 30},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money},
        },
    .cancelCaption = "Annuler",
};

const EditDeclaration fundingScreen{
    .name = "TFrmalimentationCaisseMAj",
    .caption = "Alimentation de le caisse",
    .fields =
        {
            {.label = "Alimentation N°", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            {.label = "Caisse", .field = "CODE_CAISSE", .pickList = true},
            {.label = "Date", .field = "DATE_ALIMENTATION", .kind = ValueKind::Date},
            {.label = "Libéllé", .field = "LIBELLE", .maxLength = 30},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money},
        },
    .cancelCaption = "Annuler",
};

// A list on its table's initial order and no filter, whatever an earlier sort or search left.
ListScreen *listOnInitialOrder(TDataFinance &finance, const ListDeclaration &declaration, const QString &order,
                               ListScreen::EditorFactory editor)
{
    Dataset &rows = finance.datasets()[declaration.dataset];
    rows.close();
    rows.setSql(ListQuery::sorted(declaration.table, order).sql);
    return new ListScreen(finance, declaration, std::move(editor));
}

ListScreen::EditorFactory nameEditor(TDataFinance &finance, const QString &dataset, const char *name,
                                     const char *caption)
{
    return [&finance, dataset, name, caption](QWidget *parent) {
        return new EditScreen(finance.datasets()[dataset], nameScreen(name, caption), parent);
    };
}

} // namespace

QWidget *CaisseScreens::createRegisters(TDataFinance &finance)
{
    return listOnInitialOrder(finance, registers, QStringLiteral("LIBELLE"),
                              nameEditor(finance, QStringLiteral("ICaisse"), "TFrmCaisseMAJ", "Caisse"));
}

QWidget *CaisseScreens::createExpenseTypes(TDataFinance &finance)
{
    ListScreen *list = listOnInitialOrder(
        finance, expenseTypes, QStringLiteral("LIBELLE"),
        nameEditor(finance, QStringLiteral("ItypeDepense"), "TFrmTypedepenseMAJ", "Type de dépense"));
    auto *heading = new QLabel(QStringLiteral("TYPES DE DEPENSES"), list);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    static_cast<QBoxLayout *>(list->layout())->insertWidget(0, heading);
    return list;
}

QWidget *CaisseScreens::createExpenses(TDataFinance &finance)
{
    return listOnInitialOrder(finance, expenses, QStringLiteral("LG"),
                              [&finance](QWidget *parent) { return new TFrmDepenseMAJ(finance, parent); });
}

QWidget *CaisseScreens::createFundings(TDataFinance &finance)
{
    return listOnInitialOrder(finance, fundings, QStringLiteral("LG"),
                              [&finance](QWidget *parent) { return new TFrmalimentationCaisseMAj(finance, parent); });
}

TFrmDepenseMAJ::TFrmDepenseMAJ(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("idepense")], expenseScreen, parent), finance(finance)
{
    fillLookup(QStringLiteral("CODE_CAISSE"), finance.datasets()[QStringLiteral("ICaisse")], QStringLiteral("LIBELLE"));
    relireTypes();
    connect(addButton(QStringLiteral("Types de Dépenses")), &QPushButton::clicked, this,
            &TFrmDepenseMAJ::typesDeDepenses);
}

void TFrmDepenseMAJ::relireTypes()
{
    fillLookup(QStringLiteral("TYPE_DEPENSE"), finance.datasets()[QStringLiteral("ItypeDepense")],
               QStringLiteral("LIBELLE"));
}

void TFrmDepenseMAJ::typesDeDepenses()
{
    // The types list, modal over the expense; its "Fermer" ends it.
    QDialog holder(this);
    holder.setWindowTitle(QStringLiteral("Types de dépense"));
    auto *layout = new QVBoxLayout(&holder);
    QWidget *types = CaisseScreens::createExpenseTypes(finance);
    layout->addWidget(types);
    connect(types, &QObject::destroyed, &holder, &QDialog::accept);
    holder.resize(500, 450);
    holder.exec();
    relireTypes();
}

TFrmalimentationCaisseMAj::TFrmalimentationCaisseMAj(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("Ialimentationcaisse")], fundingScreen, parent)
{
    fillLookup(QStringLiteral("CODE_CAISSE"), finance.datasets()[QStringLiteral("ICaisse")], QStringLiteral("LIBELLE"));
}
