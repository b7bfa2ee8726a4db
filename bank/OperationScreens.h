#pragma once

#include "AccountDocumentScreen.h"

class TDataFinance;

// Single-line operations on an account: withdrawals, transfers and bank fees, their
// lists and edit screens.
namespace OperationScreens {

QWidget *createWithdrawalList(TDataFinance &finance); // TFrmRetret
QWidget *createTransferList(TDataFinance &finance);   // Tfrmvirement
QWidget *createFeeList(TDataFinance &finance);        // TFrmimputationFrais

} // namespace OperationScreens

// What an operation screen needs to know of its table beyond the fields.
struct OperationDeclaration {
    QString dataset;      // "IRetret"
    QString accountField; // the record's account code
    AccountDocumentScreen::Copies copies;
    QString dateField;
    QString valueDateField;
};

// The edit screen of one operation: the account look-up, and a warning when the value
// date comes before the operation's date (allowed, as banks sometimes back-date).
class OperationScreen : public AccountDocumentScreen {
    Q_OBJECT
public:
    OperationScreen(TDataFinance &finance, const OperationDeclaration &operation, EditDeclaration declaration,
                    QWidget *parent);

    void accept() override;

private:
    QString dateField;
    QString valueDateField;
};

// Creates the edit screen of a withdrawal (TFrmRetretMAJ), a transfer (TFrmvirementMaj) or
// a fee (TFrmimputationFraisMAJ) on its dataset's current record.
namespace OperationScreens {

OperationScreen *createWithdrawal(TDataFinance &finance, QWidget *parent = nullptr);
OperationScreen *createTransfer(TDataFinance &finance, QWidget *parent = nullptr);
OperationScreen *createFee(TDataFinance &finance, QWidget *parent = nullptr);

} // namespace OperationScreens
