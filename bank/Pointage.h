#pragma once

#include "EditScreen.h"

#include <QDate>
#include <QVariantList>
#include <QVariantMap>

class Session;

// Reconciling an operation of an account statement: for each kind of statement line, the
// row it comes from, the dialog that shows it, and the dates the bank applied to it.
namespace Pointage {

struct Kind {
    int typee;              // the statement line's TYPEE
    QString table;          // the operation's own table
    QStringList keys;       // its key: LG, or LGVERSEMENT and LG for the lines of a deposit
    QString accountField;   // the account code shown with its number; empty: none
    QStringList dates;      // the dates the user sets, the value date first
    EditDeclaration dialog; // read-only fields of the operation, then the dates
};

// The kind of a statement line; nullptr for a TYPEE that has no dialog.
const Kind *kind(int typee);

// The key of the operation behind a statement line (NREGLEMENT, and LGDETAIL for the
// lines of a deposit), in the order of Kind::keys.
QVariantList key(const Kind &kind, const QVariant &nreglement, const QVariant &lgdetail);

// The select reading that operation, keyed by ":k0", ":k1".
QString selectSql(const Kind &kind);

// Writes `dates` (column -> date or nothing) on the operation's row, in the write under
// way or one of its own. Writing a confirming date marks the operation confirmed by the bank
// today (DATEPOINTAGE), clearing them all takes the mark off; nothing else is written.
// Throws StoreError, also when the row is no longer there.
void ecrire(Session &session, const Kind &kind, const QVariantList &key, const QVariantMap &dates);

} // namespace Pointage
