#pragma once
// Number text: display patterns, the general and sign-position text forms, and the numeric
// test and leading-number parse of typed text. All of it ignores the C locale: the decimal
// point is always a period.

#include <string>
#include <string_view>

namespace qor8 {

// Formats a value by a display pattern: "#" a digit shown only when significant (no leading
// zeros, no trailing zeros after the point), "0" a digit always shown, the first "." the
// decimal point (always written, even with no digit after it), anything else copied as it is.
// The value is rounded to the pattern's last digit place; the integer part is shown whole even
// when it has more digits than the pattern. A value that would show no digit at all shows 0 in
// the units place. A negative value gets a leading "-" unless it shows as zero.
// Examples: "##.#" of 3.14159 -> "3.1", of 6 -> "6.", of 0.04 -> "0.", "###.00" of 2.5 ->
// "2.50", "###.##" of 0.63 -> ".63".
// Raises 6 for NaN or infinity.
std::string FormatNumber(double value, std::string_view pattern);

// Formats a time value (a fraction of a day) by a pattern of "hh" (two-digit hours), "h"
// (hours), "mm" (two-digit minutes), "ss" (two-digit seconds) and literal characters. The value
// is rounded to the nearest second; whole days are dropped. "hh:mm:ss" of 0.5 -> "12:00:00".
std::string FormatTime(double dayFraction, std::string_view pattern);

// The general text form of a Single (input-box defaults, grid cells, numbers joined to text):
// at most 7 significant digits, no trailing zeros, a zero before the point ("0.5"), a "-" for
// negative values, no leading blank. Magnitudes from 1E-04 up to (not including) 1E+07 are
// written plainly; others in scientific form like "1E-05" or "1.5E+16", since 7 digits cannot
// show their units place or their leading zeros would swamp the digits.
// Raises 6 for NaN or infinity.
std::string GeneralText(float value);

// The sign-position text form: a blank before a value that is not negative, "-" before a
// negative one, no zero before the point: 0.5 -> " .5", -2.5 -> "-2.5", 3 -> " 3".
// Up to `significantDigits` significant digits (7 for a Single, 15 for a Double), with the
// same plain/scientific thresholds as GeneralText. Raises 6 for NaN or infinity.
std::string SignText(double value, int significantDigits = 7);

// The precision of a number item in a data file: a Single rounded to 7 significant digits, a
// Double to 15, so that its shortest text holds no more of them.
float SingleDigits(float value);
double DoubleDigits(double value);

// The numeric test of typed text: surrounding blanks ignored; an optional sign; digits with at
// most one decimal point and at least one digit; an optional exponent (E or e, optional sign,
// digits). Empty text is not numeric.
bool IsNumericText(std::string_view text);

// The leading-number parse: skips leading blanks and reads the longest numeric prefix
// (".5" -> 0.5, "-.5" -> -0.5, "1E-03" -> 0.001, "12abc" -> 12); no number gives 0.
// Raises 6 when the number is beyond the range of a Double.
double LeadingNumber(std::string_view text);

}  // namespace qor8
