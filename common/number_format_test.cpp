#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/run_time_error.h"

namespace qor8 {
namespace {

struct PatternCase {
  double value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumberTest, DisplayPatterns) {
  const PatternCase cases[] = {
      {3.14159, "##.#", "3.1"},
      {6, "##.#", "6."},            // the point stays with no digit after it
      {10, "###.#", "10."},         // trailing zero after the point is not significant
      {0.04, "##.#", "0."},         // rounds to zero: a 0 stands for it
      {0.63, "###.##", ".63"},      // no zero before the point
      {0.01, "##.####", ".01"},
      {2.5, "###.00", "2.50"},
      {5, "  ##.0", "  5.0"},       // literal blanks are copied
      {0.5, "0.000", "0.500"},
      {0.5, "##0.00", "0.50"},
      {5, " 00.0", " 05.0"},
      {3, "###.0#", "3.0"},
      {3.25, "###.0#", "3.25"},
      {7, "   #0", "   7"},
      {42, "   #0", "   42"},
      {1500, " #", " 1500"},
      {12345.6, "##.#", "12345.6"},  // the integer part is shown whole
      {123456789.0, "#", "123456789"},
      {0, "#", "0"},
      {0, "0", "0"},
      {2.5, "0", "3"},              // half away from zero, as displays round
      {-2.5, "0", "-3"},
      {9.96, "##.#", "10."},        // carry into a new integer digit
      {999.96, "###.#", "1000."},
      {-2.5, "##.#", "-2.5"},
      {-0.01, "##.#", "0."},        // shows as zero: no sign
      {2.675, "#.##", "2.68"},      // decimal rounding, not of the binary value 2.67499...
      {2.25f, "#.#", "2.3"},
      {0.35f, "#.#", ".4"},         // a Single at its own digits, not 0.3499999940...
      {1.0f / 3.0f, "#.######", ".333333"},
      {24.68, "###.#", "24.7"},
      {0.001, "###.##", "0."},      // a small value never prints as nothing
      {0.3, "####", "0"},
      {0.2, "  ###", "  0"},
      {0.004, ".##", "0."},
      {0, "###.00", ".00"},         // zeros the pattern shows are digits enough
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected)
        << c.value << " with \"" << c.pattern << "\"";
  }
}

TEST(FormatNumberTest, NotFiniteRaisesOverflow) {
  for (double v : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    try {
      FormatNumber(v, "##.#");
      FAIL() << "no error for " << v;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), kErrOverflow);
    }
  }
}

TEST(FormatTimeTest, Patterns) {
  const PatternCase cases[] = {
      {0.5, "hh:mm:ss", "12:00:00"},
      {3661.0 / 86400, "hh:mm:ss", "01:01:01"},
      {3661.0 / 86400, "h:mm:ss", "1:01:01"},
      {600.0 / 86400, "hh:mm:ss", "00:10:00"},
      {1.25, "hh:mm:ss", "06:00:00"},        // whole days dropped
      {0.9999999, "hh:mm:ss", "00:00:00"},   // rounds to the next second: midnight
      {(13 * 3600 + 5 * 60 + 9.4) / 86400, "hh-mm-ss", "13-05-09"},
      {(13 * 3600 + 5 * 60 + 9.6) / 86400, "ss", "10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
  }
}

TEST(GeneralTextTest, SevenSignificantDigitsShortest) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, "0.1"},          {0.5f, "0.5"},
      {-2.5f, "-2.5"},        {0.0f, "0"},
      {-0.0f, "0"},           {100.0f, "100"},
      {0.25f * 20, "5"},      {0.01f * 180, "1.8"},
      {1.0f / 3.0f, "0.3333333"},
      {1234567.0f, "1234567"},
      {0.0001f, "0.0001"},    {0.00001f, "1E-05"},
      {-0.000015f, "-1.5E-05"},
      {12345678.0f, "1.234568E+07"},
      {1.5e16f, "1.5E+16"},   {9999999.6f, "1E+07"},
      {3.4028235e38f, "3.402823E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralText(c.value), c.expected) << c.value;
}

TEST(SignTextTest, BlankInTheSignPosition) {
  const struct {
    double value;
    int digits;
    const char* expected;
  } cases[] = {
      {0.5, 7, " .5"},      {-0.5, 7, "-.5"},
      {-2.5, 7, "-2.5"},    {3, 7, " 3"},
      {0, 7, " 0"},         {0.7812, 7, " .7812"},
      {798.75, 7, " 798.75"},
      {0.1f, 7, " .1"},     // a Single widened to a Double still shows its 7 digits
      {0.00001, 7, " 1E-05"},
      {1.0 / 3, 15, " .333333333333333"},
      {1.0 / 3, 7, " .3333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignText(c.value, c.digits), c.expected) << c.value;
}

TEST(IsNumericTextTest, Notations) {
  for (const char* yes : {"1", " 12 ", "-.5", "+3", "1.", ".5", "0.5", "1E-03", "1.5e+07",
                          "-0.5E3", "\t7\t"}) {
    EXPECT_TRUE(IsNumericText(yes)) << '"' << yes << '"';
  }
  for (const char* no : {"", "  ", ".", "-", "+", "1.2.3", "1E", "1E+", "abc", "12abc", "1 2",
                         "E5", "--1", "1,5"}) {
    EXPECT_FALSE(IsNumericText(no)) << '"' << no << '"';
  }
}

TEST(LeadingNumberTest, LongestNumericPrefix) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {".5", 0.5},      {"-.5", -0.5},     {"1E-03", 0.001},  {"1.5E+07", 1.5e7},
      {"12abc", 12},    {"abc", 0},        {"", 0},           {"   7", 7},
      {"1E", 1},        {"1e5x", 1e5},     {"+4", 4},         {"2.5.1", 2.5},
      {"-", 0},         {".", 0},          {"1E-999", 0},     {"0E999", 0},
      {"1E-99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << c.text;
}

TEST(LeadingNumberTest, BeyondDoubleRaisesOverflow) {
  for (const char* text : {"1E999", "-1E999", "1E+99999999999999999999"}) {
    try {
      LeadingNumber(text);
      FAIL() << text;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), kErrOverflow);
    }
  }
}

}  // namespace
}  // namespace qor8
