#pragma once

#include "EditScreen.h"
#include "ListScreen.h"

class TDataFinance;

// Customer invoices and credit notes: their lists and edit screens.
namespace InvoiceScreens {

QWidget *createInvoiceList(TDataFinance &finance);    // TFrmFactureClient
QWidget *createCreditNoteList(TDataFinance &finance); // TFrmavoirclient

} // namespace InvoiceScreens

// An edit screen whose customer code field picks the customer: Enter on an empty
// code or a double-click opens the customer selection; the chosen customer's values
// are copied into the record.
class CustomerDocumentScreen : public EditScreen {
    Q_OBJECT
public:
    // Customer column -> column of the document.
    using Copies = std::vector<std::pair<QString, QString>>;

    CustomerDocumentScreen(TDataFinance &finance, Dataset &document, EditDeclaration declaration, Copies copies,
                           QWidget *parent);
    ~CustomerDocumentScreen() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pickCustomer();

    TDataFinance &finance;
    Copies copies;
    QWidget *customerField;
};

class TFrmFactureclientMAJ : public CustomerDocumentScreen {
    Q_OBJECT
public:
    TFrmFactureclientMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};

class TFrmavoirclientMAJ : public CustomerDocumentScreen {
    Q_OBJECT
public:
    TFrmavoirclientMAJ(TDataFinance &finance, QWidget *parent = nullptr);
};
