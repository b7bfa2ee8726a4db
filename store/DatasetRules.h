#pragma once

class FinanceDatasets;

// The rules the shared datasets obey whichever screen drives them: numbering and
// defaults of a new record, completions before a post, the cheques of a cheque book,
// the amount a payment has to allocate, re-reads after a post, calculated values.
namespace DatasetRules {

void install(const FinanceDatasets &datasets);

} // namespace DatasetRules
