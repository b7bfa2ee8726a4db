#pragma once

#include "ReportCommand.h"

#include <QString>

class TDataFinance;

// The bill of exchange printed on its pre-printed form, 210 × 116 mm, from the stored
// bill: amount in figures and in words, dates, place, label, account, bank and company.
namespace BillPrint {

// How far the form is shifted on this workstation's printer, in millimetres (right, down).
struct Offsets {
    double horizontal = 0;
    double vertical = 0;

    // Section "Impression" of the workstation's configuration file: EffetDecalageHorizontal
    // and EffetDecalageVertical; none when absent.
    static Offsets fromConfiguration(const QString &iniPath);
    static Offsets ofWorkstation();
};

// Reads the bill `lg` as stored, its account and the company. Throws StoreError when the
// bill is not stored.
PreparedReport prepare(TDataFinance &finance, int lg, const Offsets &offsets = {});

} // namespace BillPrint
