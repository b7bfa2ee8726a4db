#pragma once

#include "AccountDocumentScreen.h"

class TDataFinance;

// The cheque books of every account: list and edit screen.
namespace CarnetScreens {

// TFrmCarnetCheque, on all books.
QWidget *createList(TDataFinance &finance);

} // namespace CarnetScreens

class TFrmCarnetChequeMAJ : public AccountDocumentScreen {
    Q_OBJECT
public:
    explicit TFrmCarnetChequeMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};
