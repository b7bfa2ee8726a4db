#pragma once

#include "Session.h"

#include <QString>
#include <set>
#include <utility>
#include <vector>

// What the soak's workstations reported as committed, from their output lines
// "P payment", "L payment line" and "A payment invoice".
struct Committed {
    std::set<int> payments;
    std::set<std::pair<int, int>> lines, allocations;

    void record(const QString &line);
    int posts() const { return int(payments.size() + lines.size() + allocations.size()); }
};

// The invariants the database must keep whatever happens to a workstation.
namespace SoakChecks {

struct Result {
    std::vector<std::pair<QString, int>> failures; // each broken invariant with its offending rows
};

Result run(const Session &session, const Committed &committed);

} // namespace SoakChecks
