/*
 * Pins down the arithmetic that raises an exception where plain C++ would overflow, wrap or give
 * an infinity. Integer operations, conversions from long double, quotients and the column check
 * are each tried at the last value that fits and just past it. Each kind of failure has its own
 * exception class, and the last test fixes their texts.
 */
#include "rtl/Checked.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "rtl/Errors.h"

namespace {

constexpr int32_t Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

TEST(CheckedInteger, ResultsInRange) {
  EXPECT_EQ(rtl::Add(Max - 1, 1), Max);
  EXPECT_EQ(rtl::Sub(Min + 1, 1), Min);
  // 2147418112 is 2^31 - 65536, the largest multiple of 65536 that fits; the negative product
  // below reaches -2^31 exactly, which still fits.
  EXPECT_EQ(rtl::Mul(65536, 32767), 2147418112);
  EXPECT_EQ(rtl::Mul(-65536, 32768), Min);
  EXPECT_EQ(rtl::Div(-7, 2), -3);  // toward zero
  EXPECT_EQ(rtl::Div(Min, 1), Min);
}

TEST(CheckedInteger, OverflowRaises) {
  EXPECT_THROW(rtl::Add(Max, 1), EIntOverflow);
  EXPECT_THROW(rtl::Sub(Min, 1), EIntOverflow);
  // The product is 2^31, one more than Max.
  EXPECT_THROW(rtl::Mul(65536, 32768), EIntOverflow);
  // The product is 2^32, whose low 32 bits are all zero, so looking at the sign of a wrapped
  // result would not reveal the overflow.
  EXPECT_THROW(rtl::Mul(4096, 1048576), EIntOverflow);
  // The quotient would be 2^31: the one int32_t division with a nonzero divisor that overflows.
  EXPECT_THROW(rtl::Div(Min, -1), EIntOverflow);
  EXPECT_THROW(rtl::Div(1, 0), EDivByZero);
}

struct TConversionCase {
  long double Value;
  int32_t Trunc, Round;
  friend void PrintTo(const TConversionCase& ACase, std::ostream* AOut) {
    *AOut << static_cast<double>(ACase.Value);
  }
};

class Conversion : public testing::TestWithParam<TConversionCase> {};

TEST_P(Conversion, TruncAndRoundTiesToEven) {
  EXPECT_EQ(rtl::Trunc(GetParam().Value), GetParam().Trunc);
  EXPECT_EQ(rtl::Round(GetParam().Value), GetParam().Round);
}

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. At the upper limit a fraction is
// allowed as long as the result fits: 2147483647.4 becomes Max both ways.
INSTANTIATE_TEST_SUITE_P(Values, Conversion,
                         testing::Values(TConversionCase{2.5L, 2, 2}, TConversionCase{3.5L, 3, 4},
                                         TConversionCase{-2.5L, -2, -2}, TConversionCase{-0.7L, 0, -1},
                                         TConversionCase{24.5L, 24, 24}, TConversionCase{25.5L, 25, 26},
                                         TConversionCase{2147483647.4L, Max, Max},
                                         TConversionCase{-2147483648.0L, Min, Min}));

TEST(Conversion, OutsideInt32RaisesRangeError) {
  // NaN compares false with every bound, so a range test must be written to reject it too.
  for (long double value : {2147483648.0L, -2147483649.0L, 1e30L, std::numeric_limits<long double>::infinity(),
                            std::numeric_limits<long double>::quiet_NaN()}) {
    EXPECT_THROW(rtl::Trunc(value), ERangeError) << static_cast<double>(value);
    EXPECT_THROW(rtl::Round(value), ERangeError) << static_cast<double>(value);
  }
  EXPECT_THROW(rtl::Round(2147483647.5L), ERangeError);  // rounds to even: 2^31
}

TEST(ExtendedQuotient, ScaleDivisionKeepsExtendedPrecision) {
  const float nearNine = 0.9f;  // 0.89999998...
  EXPECT_EQ(rtl::Trunc(rtl::Quot(230, nearNine)), 255);
  EXPECT_EQ(rtl::Trunc(rtl::Quot(100, 2.0f)), 50);
  // 24.5 and 25.5 are exact ties and go to 24 and 26, while 37 / 1.5 is about 24.67, so Trunc and
  // Round differ there.
  EXPECT_EQ(rtl::Round(rtl::Quot(49, 2.0f)), 24);
  EXPECT_EQ(rtl::Round(rtl::Quot(51, 2.0f)), 26);
  EXPECT_EQ(rtl::Trunc(rtl::Quot(37, 1.5f)), 24);
  EXPECT_EQ(rtl::Round(rtl::Quot(37, 1.5f)), 25);
}

TEST(ExtendedQuotient, DivisionByZeroRaisesByKind) {
  EXPECT_THROW(rtl::Quot(16.0L, 0.0L), EZeroDivide);
  // Zero by zero has no defined quotient, so it is reported as an invalid operation and not as a
  // division by zero.
  EXPECT_THROW(rtl::Quot(0.0L, 0.0L), EInvalidOp);
  EXPECT_THROW(rtl::Quot(5, 0.0f), EZeroDivide);
}

TEST(RangeCheck, ColumnIndexLimitedTo16Bits) {
  EXPECT_EQ(rtl::CheckColumn(65535), 65535);
  EXPECT_THROW(rtl::CheckColumn(65536), ERangeError);
  EXPECT_THROW(rtl::CheckColumn(-1), ERangeError);
}

TEST(Errors, MessagesAreTheRunTimeTexts) {
  // ErrorHandler_test.cpp compares some of these texts literally, so a changed wording breaks its
  // tests too.
  EXPECT_STREQ(EIntOverflow().what(), "Integer overflow");
  EXPECT_STREQ(ERangeError().what(), "Range check error");
  EXPECT_STREQ(EDivByZero().what(), "Division by zero");
  EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
}

}  // namespace
