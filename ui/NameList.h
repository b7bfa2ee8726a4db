#pragma once

#include "ListScreen.h"

class EditScreen;
class TDataFinance;

// A list of names that other records pick from (registers, expense types, fee types):
// one column, an edit screen of one field, opened on its initial order.
struct NameListDeclaration {
    ListDeclaration list; // its one column is the name, LIBELLE
    QString editName;     // "TFrmTypedepenseMAJ"
    QString editCaption;  // "Type de dépense"
    QString heading = {}; // a title above the grid
};

namespace NameList {

ListScreen *create(TDataFinance &finance, const NameListDeclaration &declaration);
// Shows the list modally over an edit screen whose look-up `field` picks its names; the
// look-up is read again when the list closes, so that a name added there can be picked.
void openFrom(EditScreen &screen, TDataFinance &finance, const NameListDeclaration &declaration, const QString &field);
// Gives the look-up `field` of the screen the names of the list.
void fillLookup(EditScreen &screen, TDataFinance &finance, const NameListDeclaration &declaration,
                const QString &field);

} // namespace NameList
