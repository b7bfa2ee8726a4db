#pragma once

#include "EditScreen.h"
#include "ListScreen.h"
#include "SelectionDialog.h"

class TDataFinance;

// The supplier file: list, edit screen and selection dialog.
namespace SupplierScreens {

const ListDeclaration &listDeclaration();
const EditDeclaration &editDeclaration();
const SelectionDeclaration &selection(); // TFrmFournisSelect

// The supplier list, TFrmFournisseur, as a child window.
QWidget *createList(TDataFinance &finance);

} // namespace SupplierScreens

// The supplier edit screen.
class TFrmFournisseurMAJ : public EditScreen {
    Q_OBJECT
public:
    TFrmFournisseurMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};
