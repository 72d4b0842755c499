/*
 * Pins down how the checked conversions round, which error number each failing operation raises,
 * and how the bounded arrays check their own index ranges. A failing call is wrapped in a lambda,
 * so that ErrorNumberOf yields a number to compare with the expected constant.
 */
#include "common/checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/bounded_array.h"
#include "common/run_time_error.h"
#include "common/testing/error_number.h"

namespace qor8 {
namespace {


TEST(CheckedTest, ConversionsRoundHalfToEven) {
  const struct {
    double x;
    int expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.4, -32768}};
  for (const auto& c : cases) {
    EXPECT_EQ(CInt(c.x), c.expected) << c.x;
    EXPECT_EQ(CLng(c.x), c.expected) << c.x;
  }
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would
  // give a wider type.
  EXPECT_EQ(CLng(-2147483648.0), -2147483647 - 1);
}

TEST(CheckedTest, OutOfRangeRaisesOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The range is tested after rounding: 32767.4 becomes 32767 and passes, while 32767.5 ties to
  // the even 32768 and raises. NaN fails both comparisons, so the negated test catches it.
  for (double x : {32767.5, -32768.6, 40000.0, nan, inf, -inf}) {
    EXPECT_EQ(ErrorNumberOf([&] { CInt(x); }), kErrOverflow) << x;
  }
  for (double x : {2147483647.5, -2147483648.6, 1e10, nan, inf}) {
    EXPECT_EQ(ErrorNumberOf([&] { CLng(x); }), kErrOverflow) << x;
  }
  EXPECT_EQ(ErrorNumberOf([] { CSng(1e39); }), kErrOverflow);
}

TEST(CheckedTest, LogDivideAndInt) {
  EXPECT_EQ(ErrorNumberOf([] { CheckedLog(0.0); }), kErrInvalidCall);
  EXPECT_EQ(ErrorNumberOf([] { CheckedLog(-1.0); }), kErrInvalidCall);
  EXPECT_EQ(ErrorNumberOf([] { CheckedDivide(1.0, 0.0); }), kErrDivisionByZero);
  EXPECT_DOUBLE_EQ(CheckedLog(std::exp(2.0)), 2.0);
  // Floor, not truncation, which would give -2 here.
  EXPECT_EQ(Int(-2.5), -3.0);
  EXPECT_EQ(Int(2.9), 2.0);
}

TEST(BoundedArrayTest, OwnIndexRangeAndError9) {
  BoundedArray<float, 1, 64> a;
  a(1) = 1.5f;
  a(64) = 2.5f;
  EXPECT_EQ(a(1), 1.5f);
  EXPECT_EQ(a(64), 2.5f);
  EXPECT_EQ(ErrorNumberOf([&] { a(0); }), kErrSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { a(65); }), kErrSubscript);

  VarArray<int> v;
  EXPECT_EQ(ErrorNumberOf([&] { v(0); }), kErrSubscript);  // not yet dimensioned
  v.Resize(-2, 2);
  v(-2) = 7;
  EXPECT_EQ(v(-2), 7);
  EXPECT_EQ(ErrorNumberOf([&] { v(3); }), kErrSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { v.Resize(3, 2); }), kErrSubscript);
  // A range is checked at both ends before any element is handed out.
  const auto range = v.Range(-2, 0);
  // Both ends count: -2, -1 and 0.
  EXPECT_EQ(range.size(), 3u);
  EXPECT_EQ(range.front(), 7);
  // Each call puts just one end outside -2 to 2, so neither check can hide behind the other.
  EXPECT_EQ(ErrorNumberOf([&] { v.Range(-3, 0); }), kErrSubscript);
  EXPECT_EQ(ErrorNumberOf([&] { v.Range(0, 3); }), kErrSubscript);
}

}  // namespace
}  // namespace qor8
