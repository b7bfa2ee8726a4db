#pragma once

#include "EditScreen.h"
#include "ListScreen.h"

class TDataFinance;

// The planned commitments ("Engagements Prévisionnels"): amounts the company expects to
// pay, open while their state is empty.
namespace Commitments {

const ListDeclaration &listDeclaration();

// The commitments list, TfrmENGAGEMENT, as a child window.
QWidget *createList(TDataFinance &finance);

} // namespace Commitments

// The commitment edit screen; the expense types are read again each time it opens.
class TfrmENGAGEMENTmaj : public EditScreen {
    Q_OBJECT
public:
    TfrmENGAGEMENTmaj(TDataFinance &finance, QWidget *parent = nullptr);
};
