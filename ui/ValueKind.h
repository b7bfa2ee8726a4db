#pragma once

// How a value is shown and typed.
enum class ValueKind { Text, Integer, Money, Date, Hour };

// What an amount field accepts besides its sign: money that moves is more than nothing; a
// part held back of it may be nothing.
enum class AmountSign { any, positive, notNegative };
