#pragma once

#include "ReportCommand.h"

#include <QStringList>
#include <optional>

class QWidget;
class TDataFinance;

// The listings of cheques and commitments chosen in the accounts screen's drop-down list.
namespace CompteListings {

enum Entry { circulation, circulationTous, annules, engagementsCompte, engagementsTous };

struct Account {
    QString code;
    QString banque;
};

// The drop-down list's entries, in the order of Entry.
const QStringList &entries();
// Whether the entry asks first for the date it lists at (the cheques in circulation).
bool asksDate(int entry);
// Whether the entry asks for a period first.
bool asksPeriod(int entry);
// Reads the rows and lays the listing out; the cheques in circulation are listed at `au`
// (today when not given). Throws StoreError.
PreparedReport build(TDataFinance &finance, int entry, const Account &account, const QDate &du = {},
                     const QDate &au = {});
// Asks the period when the entry needs one, then builds; nothing when the prompt is cancelled.
std::optional<PreparedReport> prepare(TDataFinance &finance, int entry, const Account &account, QWidget *parent);

} // namespace CompteListings
