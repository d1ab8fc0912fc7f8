/*
 * Checks the text of floating point numbers cut to two significant digits, with the decimal
 * separator supplied by the caller, over a table of values in fixed and exponent notation.
 */
#include "rtl/FloatFormat.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TFormatCase {
  double Value;
  const char* Separator;
  const char* Text;
  friend void PrintTo(const TFormatCase& ACase, std::ostream* AOut) { *AOut << ACase.Value; }
};

class GeneralFormat : public testing::TestWithParam<TFormatCase> {};

TEST_P(GeneralFormat, TwoSignificantDigitsFixedFromATenThousandthBelowAHundred) {
  EXPECT_EQ(rtl::FloatToStrGeneral(GetParam().Value, GetParam().Separator), GetParam().Text);
}

// Rounding comes first: 10.8 gives 11, and 0.09999993 gives 0.1 without a trailing zero. From 100
// up and at 0.00001 the exponent form appears, with at least two exponent digits. -1.25 is an
// exact tie and goes to the even digit, -1.2.
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFormat,
    testing::Values(TFormatCase{0.1, ".", "0.1"}, TFormatCase{0.09999993f, ".", "0.1"},
                    TFormatCase{1.1, ".", "1.1"}, TFormatCase{1, ".", "1"}, TFormatCase{2, ".", "2"},
                    TFormatCase{10, ".", "10"}, TFormatCase{10.000002f, ".", "10"}, TFormatCase{10.8, ".", "11"},
                    TFormatCase{99.4, ".", "99"}, TFormatCase{100, ".", "1E02"}, TFormatCase{123, ".", "1.2E02"},
                    TFormatCase{1.3560057e-7f, ".", "1.4E-07"}, TFormatCase{0.0001, ".", "0.0001"},
                    TFormatCase{0.00012, ".", "0.00012"}, TFormatCase{0.00001, ".", "1E-05"},
                    TFormatCase{1e100, ".", "1E100"}, TFormatCase{0, ".", "0"}, TFormatCase{-1.25, ".", "-1.2"},
                    TFormatCase{1.1, ",", "1,1"}, TFormatCase{0.1, ",", "0,1"},
                    TFormatCase{1.4e-7, ",", "1,4E-07"}));

}  // namespace
