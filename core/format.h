// Number formatting and rounding as the game's texts show them.
#pragma once

#include <cstdint>
#include <string>

namespace lr {

// Rounds to the nearest whole number; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
int RoundToInt(double value);  // RoundHalfEven, saturated to the int range

// Fixed decimals, e.g. FormatFixed(2.567, 2) == "2.57". Uses the same half-to-even rule on the
// decimal value the number holds.
std::string FormatFixed(double value, int decimals);

// Plain whole number: digits, a leading minus sign when negative, no grouping ("-1500").
std::string FormatInt(std::int64_t value);

// A number in its shortest plain form: whole numbers without decimals ("3"), others with the
// digits they need ("2.5").
std::string FormatNumber(double value);

// Truncates towards zero and saturates to the int range (never undefined behaviour).
int TruncToInt(double value);

// Saturating int arithmetic for cash and balances.
int SaturatingAdd(int a, int b);
int SaturatingMul(int a, int b);

}  // namespace lr
