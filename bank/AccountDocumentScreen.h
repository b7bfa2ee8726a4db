#pragma once

#include "EditScreen.h"

class LookupCombo;
class TDataFinance;

// An edit screen whose "Code Compte" is a look-up over the accounts showing code and
// number; choosing an account copies some of its columns into the record.
class AccountDocumentScreen : public EditScreen {
    Q_OBJECT
public:
    // Account column -> column of the record.
    using Copies = std::vector<std::pair<QString, QString>>;

    // `accountField`: the record's column holding the account code.
    AccountDocumentScreen(TDataFinance &finance, Dataset &record, EditDeclaration declaration, Copies copies,
                          QWidget *parent, const QString &accountField = QStringLiteral("CODE_COMPTE"));

    LookupCombo *compte() const { return accountBox; }
    // The record names its account; if not, the clerk is told and taken to the look-up.
    bool compteSaisi();
    TDataFinance &finance() const { return data; }

protected:
    // After the account changed and its columns were copied.
    virtual void compteChoisi() {}

private:
    void copierCompte(const QString &code);

    TDataFinance &data;
    Copies copies;
    QString accountColumn;
    LookupCombo *accountBox;
};
