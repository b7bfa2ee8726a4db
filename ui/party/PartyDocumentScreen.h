#pragma once

#include "EditScreen.h"
#include "SelectionDialog.h"

class TDataFinance;

// How an invoice or credit note picks its customer or supplier: the dialog, the shared
// dataset of the parties, the code field, and the party's columns copied into the document.
struct PartyPick {
    SelectionDeclaration selection;
    QString parties;   // "Iclient"
    QString table;     // "CLIENT", where a code typed by hand must be found
    QString codeField; // "CLIENT"
    QString unknown;   // the message for a code of no party, "Aucun client ne porte le code %1."
    // Party column -> column of the document.
    std::vector<std::pair<QString, QString>> copies;
    bool nextAfterEnterPick = true; // a pick by Enter moves on to the next field
};

// An edit screen whose party code field picks the party: Enter on an empty code or a
// double-click opens the selection; the chosen party's values are copied into the record.
// A code typed by hand is kept as typed and nothing is looked up.
class PartyDocumentScreen : public EditScreen {
    Q_OBJECT
public:
    PartyDocumentScreen(TDataFinance &finance, Dataset &document, EditDeclaration declaration, PartyPick pick,
                        QWidget *parent);

    // A code typed by hand that names no party is refused: the document would belong to no one.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pickParty();

    TDataFinance &finance;
    PartyPick pick;
    QWidget *codeField;
};
