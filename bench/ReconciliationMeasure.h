#pragma once

#include <QDate>
#include <QString>

class TDataFinance;

// An account's reconciliation as the clerk meets it on a large database, each figure beside
// the engine answering the same question alone. Both only read: nothing is confirmed.
namespace ReconciliationMeasure {

// "Pointage du Relevé Bancaire" of `compte` from `du` to `au`: the time until its rows are
// painted, and the memory the open screen holds.
void ecran(TDataFinance &finance, const QString &compte, const QDate &du, const QDate &au);

// A CAMT.053 statement of `lignes` lines made from `compte`'s own operations (nine in ten
// of its lines stand for one of them, the others for nothing of the books), dated so that
// the import reads about `operations` of them, up to `au`; the file read, the operations
// read, the lines matched and the import screen shown.
void import(TDataFinance &finance, const QString &compte, const QDate &au, int lignes, int operations);

} // namespace ReconciliationMeasure
