#pragma once

#include <QString>
#include <QStringList>

// What differs between a customer payment and a supplier payment for the work on it:
// the shared datasets, the tables and columns its queries name, and the procedure of
// the party's situation.
struct PaymentSide {
    // Shared datasets.
    QString headers;      // "Iregclient"
    QString lines;        // "ICLIENTREGDETAIL"
    QString allocations;  // "IfactureRegClient"
    QString openInvoices; // "IfactureImpaye"
    QString parties;      // "Iclient"
    // Tables and columns.
    QString partyTable;      // "CLIENT"
    QString partyColumn;     // "CLIENT", the party's code in every table
    QString partyOrder;      // "select * from CLIENT order by client"
    QString headerTable;     // "CLIENTREG"
    QString lineTable;       // "CLIENTREGDETAIL"
    QString allocationTable; // "CLIENTREGFACT"
    QString invoiceTable;    // "CLIFACTURE"
    QString amountColumn;    // "MOTANT"
    QString situation;       // "SITUATIONCLIENT"
    // Columns of the party copied into the header with its code.
    QStringList copied;
    // Columns of a line that "Dupliquer" copies besides the amount and the due date.
    QStringList duplicated;
};
