#include "NameList.h"

#include "Dataset.h"
#include "EditScreen.h"
#include "TDataFinance.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>

namespace {

const QString name = QStringLiteral("LIBELLE");
const QString libelle = QStringLiteral("Libellé");

} // namespace

ListScreen *NameList::create(TDataFinance &finance, const NameListDeclaration &declaration)
{
    const ListDeclaration names{
        .name = declaration.name,
        .caption = declaration.caption,
        .dataset = declaration.dataset,
        .table = declaration.table,
        .columns = {{.title = libelle, .field = name, .width = 300, .search = declaration.search}},
    };
    const EditDeclaration editor{.name = declaration.editName,
                                 .caption = declaration.editCaption,
                                 .fields = {{.label = libelle, .field = name, .maxLength = 30}},
                                 .cancelCaption = QStringLiteral("Annuler")};
    Dataset &rows = finance.datasets()[declaration.dataset];
    ListScreen *list = listOnInitialOrder(
        finance, names, name, [&rows, editor](QWidget *parent) { return new EditScreen(rows, editor, parent); });
    if (!declaration.heading.isEmpty()) {
        auto *heading = new QLabel(declaration.heading, list);
        QFont font = heading->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 4);
        heading->setFont(font);
        heading->setAlignment(Qt::AlignCenter);
        static_cast<QBoxLayout *>(list->layout())->insertWidget(0, heading);
    }
    return list;
}

void NameList::openFrom(EditScreen &screen, TDataFinance &finance, const NameListDeclaration &declaration,
                        const QString &field)
{
    // Modal over the record being written; the list's "Fermer" ends it.
    QDialog holder(&screen);
    holder.setWindowTitle(declaration.caption);
    auto *layout = new QVBoxLayout(&holder);
    QPointer<ListScreen> list = create(finance, declaration);
    layout->addWidget(list);
    QObject::connect(list, &QObject::destroyed, &holder, &QDialog::accept);
    holder.resize(500, 450);
    holder.exec();
    // Closed otherwise (Escape, the window's close box), the list goes first: it must not
    // accept a holder that is being destroyed.
    delete list;
    fillLookup(screen, finance, declaration, field);
    // Back in the field the list fills, not on the button: Enter there must not open it again.
    if (QWidget *filled = screen.fieldWidget(field))
        filled->setFocus(Qt::OtherFocusReason);
}

void NameList::fillLookup(EditScreen &screen, TDataFinance &finance, const NameListDeclaration &declaration,
                          const QString &field)
{
    screen.fillLookup(field, finance.datasets()[declaration.dataset], name);
}
