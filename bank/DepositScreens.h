#pragma once

class DepositScreen;
class OperationScreen;
class QWidget;
class TDataFinance;
struct DepositKind;
struct PickerDeclaration;

// The money paid into the bank: cash deposits, cheque deposits and bill remittances,
// their lists and edit screens.
namespace DepositScreens {

QWidget *createCashList(TDataFinance &finance);   // TFrmVersement
QWidget *createChequeList(TDataFinance &finance); // TFrmVersementCheque
QWidget *createBillList(TDataFinance &finance);   // TFrmVersementEffet

// The edit screens, on their dataset's current record.
OperationScreen *createCash(TDataFinance &finance, QWidget *parent = nullptr); // TFrmVersementMAJ
DepositScreen *createCheque(TDataFinance &finance, QWidget *parent = nullptr); // TFrmVersementChequeMAJ
DepositScreen *createBill(TDataFinance &finance, QWidget *parent = nullptr);   // TFrmVersementEffetMAJ

const DepositKind &cheques();
const DepositKind &bills();
const PickerDeclaration &chequeSelection(); // TfrmVERSEMENTCHEQUESELECT
const PickerDeclaration &billSelection();   // TFRMVERSEMENTEFFETSELECT

} // namespace DepositScreens
