#include "common/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "common/run_time_error.h"

namespace qor8 {
namespace {

// A decimal value 0.digits x 10^exponent; digits has no leading or trailing zeros and is
// empty for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

void RequireFinite(double value) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
}

// Parses the scientific text of std::to_chars ("-1.2345e+05") into a Decimal.
Decimal FromScientific(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  std::string mantissa;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') mantissa += text[i];
  }
  int exp10 = 0;
  if (i < text.size()) exp10 = std::atoi(std::string(text.substr(i + 1)).c_str());
  const auto first = mantissa.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};  // zero, sign dropped
  const auto last = mantissa.find_last_not_of('0');
  d.digits = mantissa.substr(first, last - first + 1);
  d.exponent = exp10 + 1 - static_cast<int>(first);
  return d;
}

// The value rounded (correctly, from its exact binary value) to `significant` digits.
Decimal ToDecimal(double value, int significant) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                               significant - 1);
  return FromScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// The digits a display shows for a value before pattern rounding: a value that is exactly a
// Single is taken at its shortest Single text (0.35f is 0.35, not 0.3499999940...), any other
// value at 15 significant digits, the precision of a Double's display.
Decimal DisplayDecimal(double value) {
  const float single = static_cast<float>(value);
  if (static_cast<double>(single) == value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, single, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  return ToDecimal(value, 15);
}

// Rounds to `places` digits after the point, half away from zero.
void RoundToPlaces(Decimal& d, int places) {
  const long keep = static_cast<long>(d.exponent) + places;
  if (d.digits.empty() || keep >= static_cast<long>(d.digits.size())) return;
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  const auto last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) {
    d = Decimal{};
  } else {
    d.digits.resize(last + 1);
  }
}

std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return {};
  std::string s = d.digits.substr(0, static_cast<std::size_t>(d.exponent));
  s.append(static_cast<std::size_t>(d.exponent) - s.size(), '0');
  return s;
}

// `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  for (int j = 0; j < count; ++j) {
    const long index = static_cast<long>(d.exponent) + j;
    s += (index >= 0 && index < static_cast<long>(d.digits.size()))
             ? d.digits[static_cast<std::size_t>(index)]
             : '0';
  }
  return s;
}

bool IsDigitPlaceholder(char c) { return c == '#' || c == '0'; }

// Plain or scientific text of a rounded Decimal (no sign).
std::string UnsignedText(const Decimal& d, int significant, bool zeroBeforePoint) {
  if (d.digits.empty()) return "0";
  const int power = d.exponent - 1;  // power of ten of the first digit
  if (power < -4 || power >= significant) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int a = std::abs(power);
    s += power < 0 ? "E-" : "E+";
    if (a < 10) s += '0';
    s += std::to_string(a);
    return s;
  }
  std::string s = IntegerDigits(d);
  const int fraction = static_cast<int>(d.digits.size()) - d.exponent;
  if (s.empty() && zeroBeforePoint) s = "0";
  if (fraction > 0) s += "." + FractionDigits(d, fraction);
  return s;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  RequireFinite(value);
  Decimal d = DisplayDecimal(value);
  if (pattern.empty()) {
    return (d.negative ? "-" : "") + UnsignedText(d, 15, true);
  }

  const std::size_t point = pattern.find('.');
  const std::string_view intSection = pattern.substr(0, point);
  const std::string_view fracSection =
      point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);

  int intPlaces = 0, intMinimum = 0, fracPlaces = 0, lastFracZero = -1;
  for (char c : intSection) {
    if (!IsDigitPlaceholder(c)) continue;
    ++intPlaces;
    if (c == '0' || intMinimum > 0) ++intMinimum;
  }
  for (char c : fracSection) {
    if (!IsDigitPlaceholder(c)) continue;
    if (c == '0') lastFracZero = fracPlaces;
    ++fracPlaces;
  }

  RoundToPlaces(d, fracPlaces);
  std::string intDigits = IntegerDigits(d);
  if (static_cast<int>(intDigits.size()) < intMinimum) {
    intDigits.insert(0, static_cast<std::size_t>(intMinimum) - intDigits.size(), '0');
  }
  const std::string fracDigits = FractionDigits(d, fracPlaces);
  int lastShown = lastFracZero;
  for (int j = 0; j < fracPlaces; ++j) {
    if (fracDigits[static_cast<std::size_t>(j)] != '0') lastShown = std::max(lastShown, j);
  }
  // A number always shows a digit: one that would show none (a small value by "###.##")
  // shows 0 in the units place.
  if (intDigits.empty() && lastShown < 0) intDigits = "0";

  std::string out;
  // Integer digits fill the placeholders from the right; any excess goes in the first one.
  const int length = static_cast<int>(intDigits.size());
  int placeholder = 0;
  for (char c : intSection) {
    if (!IsDigitPlaceholder(c)) {
      out += c;
      continue;
    }
    const int fromRight = intPlaces - 1 - placeholder;
    const int index = length - 1 - fromRight;
    if (placeholder == 0 && index > 0) out.append(intDigits, 0, static_cast<std::size_t>(index));
    if (index >= 0) out += intDigits[static_cast<std::size_t>(index)];
    ++placeholder;
  }
  if (intPlaces == 0) out += intDigits;
  if (point != std::string_view::npos) {
    out += '.';
    int j = 0;
    for (char c : fracSection) {
      if (!IsDigitPlaceholder(c)) {
        out += c;
        continue;
      }
      if (j <= lastShown) out += fracDigits[static_cast<std::size_t>(j)];
      ++j;
    }
  }
  // A value that rounds to zero shows no sign.
  if (d.negative && !d.digits.empty()) out.insert(out.begin(), '-');
  return out;
}

std::string FormatTime(double dayFraction, std::string_view pattern) {
  RequireFinite(dayFraction);
  const double ofDay = std::fmod(std::fabs(dayFraction) * 86400.0, 86400.0);
  const long long seconds = std::llround(ofDay) % 86400;
  const int h = static_cast<int>(seconds / 3600);
  const int m = static_cast<int>(seconds / 60 % 60);
  const int s = static_cast<int>(seconds % 60);
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };

  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::string_view rest = pattern.substr(i);
    if (rest.starts_with("hh")) {
      out += two(h);
      i += 2;
    } else if (rest.starts_with("h")) {
      out += std::to_string(h);
      i += 1;
    } else if (rest.starts_with("mm")) {
      out += two(m);
      i += 2;
    } else if (rest.starts_with("ss")) {
      out += two(s);
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string GeneralText(float value) {
  RequireFinite(value);
  const Decimal d = ToDecimal(value, 7);
  return (d.negative ? "-" : "") + UnsignedText(d, 7, true);
}

std::string SignText(double value, int significantDigits) {
  RequireFinite(value);
  if (significantDigits < 1) significantDigits = 1;
  if (significantDigits > 17) significantDigits = 17;
  const Decimal d = ToDecimal(value, significantDigits);
  return (d.negative ? "-" : " ") + UnsignedText(d, significantDigits, false);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `text` (sign, digits with one point, exponent);
// 0 when there is none.
std::size_t NumberPrefixLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

bool IsNumericText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return !text.empty() && NumberPrefixLength(text) == text.size();
}

double LeadingNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::string_view number = text.substr(0, NumberPrefixLength(text));
  if (number.empty()) return 0.0;
  if (number.front() == '+') number.remove_prefix(1);

  double value = 0.0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), value,
                                 std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small gives zero; too large is an overflow. The magnitude is told by the exponent
    // plus the count of integer digits that are not leading zeros.
    std::size_t i = (number.front() == '-') ? 1 : 0;
    while (i < number.size() && number[i] == '0') ++i;
    long magnitude = 0;
    while (i < number.size() && IsDigit(number[i])) ++i, ++magnitude;
    const auto e = number.find_first_of("Ee");
    if (e != std::string_view::npos) {
      std::size_t j = e + 1;
      const bool negative = number[j] == '-';
      if (number[j] == '+' || number[j] == '-') ++j;
      long exponent = 0;
      for (; j < number.size(); ++j) {
        exponent = std::min(exponent * 10 + (number[j] - '0'), 1000000L);  // saturates
      }
      magnitude += negative ? -exponent : exponent;
    }
    if (magnitude > 0) Raise(kErrOverflow);
    return 0.0;
  }
  return value;
}

namespace {

template <class T>
T Significant(T value, int digits) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  T rounded = value;
  std::from_chars(text, written.ptr, rounded, std::chars_format::general);
  return rounded;
}

}  // namespace

float SingleDigits(float value) { return Significant(value, 7); }
double DoubleDigits(double value) { return Significant(value, 15); }

}  // namespace qor8
