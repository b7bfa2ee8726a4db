#pragma once

#include "EditScreen.h"
#include "ListScreen.h"

class TDataFinance;

// Cash registers, expense types, expenses and fundings: four lists and their edit
// screens. Every list opens on its initial order, without a filter.
namespace CaisseScreens {

QWidget *createRegisters(TDataFinance &finance);    // TFrmCaisse
QWidget *createExpenseTypes(TDataFinance &finance); // TFrmTypedepense
QWidget *createExpenses(TDataFinance &finance);     // TFrmDepense
QWidget *createFundings(TDataFinance &finance);     // TFrmalimentationCaisse

} // namespace CaisseScreens

// An expense: its register and type are picked from their lists; the types list can be
// opened from here, and the types added there can be picked at once.
class TFrmDepenseMAJ : public EditScreen {
    Q_OBJECT
public:
    explicit TFrmDepenseMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    void typesDeDepenses();

private:
    TDataFinance &finance;
};

class TFrmalimentationCaisseMAj : public EditScreen {
    Q_OBJECT
public:
    explicit TFrmalimentationCaisseMAj(TDataFinance &finance, QWidget *parent = nullptr);
};
