#pragma once

class AccountDocumentScreen;
class QWidget;
class TDataFinance;

// Credit authorisations and bank guarantees: their lists and edit screens. Each edit
// screen picks the account and copies its bank and number.
namespace AutorisationScreens {

QWidget *createAuthorisationList(TDataFinance &finance); // TFrmAutorisation
QWidget *createGuaranteeList(TDataFinance &finance);     // TFrmcaution
// The edit screens on their dataset's current record: TFrmautorisationMAJ, TfrmcautionMAJ.
AccountDocumentScreen *createAuthorisation(TDataFinance &finance, QWidget *parent = nullptr);
AccountDocumentScreen *createGuarantee(TDataFinance &finance, QWidget *parent = nullptr);

} // namespace AutorisationScreens
