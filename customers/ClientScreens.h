#pragma once

#include "EditScreen.h"
#include "EntryGrid.h"
#include "ListScreen.h"
#include "SelectionDialog.h"

class TDataFinance;

// The customer file and the sales representatives: list, edit screen, selection
// dialog and the representatives' entry grid.
namespace ClientScreens {

const ListDeclaration &listDeclaration();
const EditDeclaration &editDeclaration();
const SelectionDeclaration &selection(); // TFrmclientSelect

// The customer list, TFrmClient, as a child window.
QWidget *createList(TDataFinance &finance);

} // namespace ClientScreens

// The customer edit screen: F10 posts, and the representative code must name a
// representative.
class TFrmClientMAJ : public EditScreen {
    Q_OBJECT
public:
    TFrmClientMAJ(TDataFinance &finance, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void representantParDoubleClic();
    void representantEnSortie();
    void copierRepresentantChoisi();

    TDataFinance &finance;
    bool choosing = false;
};

// The representatives, edited in place; also where a representative is picked.
class TFrmrepresentant : public EntryGrid {
    Q_OBJECT
public:
    TFrmrepresentant(TDataFinance &finance, QWidget *parent = nullptr);

protected:
    void choisir() override;
    void fermer() override;

private:
    TDataFinance &finance;
};
