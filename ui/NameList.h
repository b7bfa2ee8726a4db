#pragma once

#include "ListScreen.h"

class EditScreen;
class TDataFinance;

// A list of names that other records pick from (registers, expense types, fee types):
// one column LIBELLE, an edit screen of that one field, opened on its initial order.
struct NameListDeclaration {
    QString name;         // "TFrmTypedepense"
    QString caption;      // "Types de dépense"
    QString dataset;      // "ItypeDepense"
    QString table;        // "TYPE_DEPENSE"
    QString search;       // the name's column as the list's searches spell it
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
