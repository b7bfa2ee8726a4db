#include "NameList.h"

#include "Dataset.h"
#include "EditScreen.h"
#include "TDataFinance.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>

namespace {

const QString name = QStringLiteral("LIBELLE");

} // namespace

ListScreen *NameList::create(TDataFinance &finance, const NameListDeclaration &declaration)
{
    ListScreen *list = listOnInitialOrder(finance, declaration.list, name, [&finance, declaration](QWidget *parent) {
        return new EditScreen(finance.datasets()[declaration.list.dataset],
                              {.name = declaration.editName,
                               .caption = declaration.editCaption,
                               .fields = {{.label = QStringLiteral("Libellé"), .field = name, .maxLength = 30}},
                               .cancelCaption = QStringLiteral("Annuler")},
                              parent);
    });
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
    holder.setWindowTitle(declaration.list.caption);
    auto *layout = new QVBoxLayout(&holder);
    ListScreen *list = create(finance, declaration);
    layout->addWidget(list);
    QObject::connect(list, &QObject::destroyed, &holder, &QDialog::accept);
    holder.resize(500, 450);
    holder.exec();
    fillLookup(screen, finance, declaration, field);
}

void NameList::fillLookup(EditScreen &screen, TDataFinance &finance, const NameListDeclaration &declaration,
                          const QString &field)
{
    screen.fillLookup(field, finance.datasets()[declaration.list.dataset], name);
}
