#pragma once

#include <QString>
#include <array>

// A dinar amount written out in French words for the printed bill of exchange.
// The wording keeps the form's own conventions: no "et", no plural marks, fixed
// blanks around "Cent", "Mille" and "Million", and the millimes in digits. The text
// goes onto the form exactly as built, blanks included.
namespace AmountInWords {

// Entries 1 to 99 are the words of those numbers, entry 100 is " Cent"; entry 0 stays empty.
using WordTable = std::array<QString, 101>;

WordTable ChargementTab();

// The largest amount worded; amount fields take nothing larger.
constexpr double largest = 999'999'999.999;

// Worded from 0 to 999 999 999.999 dinars; any other amount (negative, a billion
// or more, not a number) gives an empty text rather than a wrong one.
QString ConvTTCLettre(double amount);

} // namespace AmountInWords
