#pragma once

#include "ListScreen.h"
#include "PartyDocumentScreen.h"

class TDataFinance;

// Customer invoices and credit notes: their lists and edit screens.
namespace InvoiceScreens {

QWidget *createInvoiceList(TDataFinance &finance);    // TFrmFactureClient
QWidget *createCreditNoteList(TDataFinance &finance); // TFrmavoirclient

} // namespace InvoiceScreens

class TFrmFactureclientMAJ : public PartyDocumentScreen {
    Q_OBJECT
public:
    TFrmFactureclientMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};

class TFrmavoirclientMAJ : public PartyDocumentScreen {
    Q_OBJECT
public:
    TFrmavoirclientMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};
