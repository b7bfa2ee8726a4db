#pragma once

#include "ListScreen.h"
#include "PartyDocumentScreen.h"

class TDataFinance;

// Supplier invoices and credit notes: their lists and edit screens.
namespace SupplierDocuments {

QWidget *createInvoiceList(TDataFinance &finance);    // TFrmFactureFournisseur
QWidget *createCreditNoteList(TDataFinance &finance); // TFrmavoirfournis

} // namespace SupplierDocuments

// A supplier invoice: "Valider" and "Fermer" come before the expense type and the
// supplier's reference in the tab order.
class TFrmFactureFournisseurMAJ : public PartyDocumentScreen {
    Q_OBJECT
public:
    TFrmFactureFournisseurMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};

class TFrmavoirfournisMAJ : public PartyDocumentScreen {
    Q_OBJECT
public:
    TFrmavoirfournisMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};
