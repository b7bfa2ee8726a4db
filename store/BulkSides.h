#pragma once

// The supplier and bank sides of the bulk generator, written after the customers'.
// Internal to the generator.
#include "BulkGenerator.h"
#include "BulkRows.h"

#include <functional>
#include <map>

namespace BulkRows {

using Progress = std::function<void(const QString &)>;

// An operation the bank has confirmed, some days after it, when it is old enough.
// Null for the others.
QVariant pointage(Random &random, const QDate &date);

// The company's cheque books, opened as their leaves are taken by issued cheques.
class ChequeBooks {
public:
    explicit ChequeBooks(Writer &writer);

    // The next leaf of the account's current book, now carrying the issue; "Validé" when
    // the bank confirmed the cheque, "En circulation" otherwise.
    QString take(const Account &account, const QDate &date, double amount, const QString &libelle, bool confirmed);
    // The leaves left of each account's last book, "Valable"; the number of books.
    int finish();

private:
    struct Book {
        int number = 0, next = 0, first = 0;
    };
    static constexpr int leavesPerBook = 50;
    Writer &w;
    int bookStatement, leafStatement;
    std::map<QString, Book> current; // by account
    int books = 0;
};

// Supplier invoices, commitments and payments with their allocations; the cheques paid
// take their leaves and are issued.
void fillSuppliers(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books,
                   const Progress &progress);
// Deposits of the customers' cheques and bills, the transfers of both parties' payments,
// withdrawals, fees and issued cheques of their own.
void fillBank(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books,
              const Progress &progress);

} // namespace BulkRows
