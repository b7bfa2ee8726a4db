#pragma once

#include "ReleveLu.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <vector>

class Session;

// The account's side of a bank statement: its operations to pair with the bank's lines,
// and the sample statements of the demonstration.
namespace ReleveBancaire {

// An operation of the account as its statement lists it: its DEBIT raises the balance; it
// is reconciled once the bank's confirmation of it is recorded (`pointe`).
struct Operation {
    int typee = 0;
    QVariant nreglement = {};
    QVariant lgdetail = {};
    QDate date = {};
    QString piece = {};
    QString numeroPiece = {};
    double debit = 0;
    double credit = 0;
    QDate valeur = {};
    bool pointe = false;
};

// The operations of `compte` dated from `du` to `au`. Throws StoreError.
std::vector<Operation> operations(Session &session, const QString &compte, const QDate &du, const QDate &au);

// What the bank's export of `compte` would hold for the operations not reconciled yet
// dated from `du` to `au`, each a day later with its value date the day after, and a
// charge of the bank's own on `au`: a statement to try the import on.
QByteArray exemple(Session &session, const QString &compte, const QDate &du, const QDate &au);
// One such statement per account, of the `joursExemple` days up to `au`, written in
// `folder` as "releve-CODE.csv"; the files written. Throws StoreError.
constexpr int joursExemple = 60;
QStringList ecrireExemples(Session &session, const QString &folder, const QDate &au);

} // namespace ReleveBancaire
