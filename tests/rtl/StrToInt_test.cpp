/*
 * Checks that strict conversion accepts only whole decimal 32-bit text and throws EConvertError
 * otherwise, while the Def form returns its second argument instead.
 */
#include "rtl/StrToInt.h"

#include <gtest/gtest.h>

#include "rtl/Errors.h"

namespace {

TEST(StrToInt, DecimalWithOptionalSign) {
  EXPECT_EQ(rtl::StrToInt("16"), 16);
  EXPECT_EQ(rtl::StrToInt("+7"), 7);
  EXPECT_EQ(rtl::StrToInt("-2147483648"), -2147483648);
  EXPECT_EQ(rtl::StrToInt("2147483647"), 2147483647);
}

TEST(StrToInt, AnythingElseIsAConversionErrorNamingTheText) {
  // 2147483648 is one past the largest accepted value, so overflow throws rather than wraps.
  for (const char* text : {"", " 1", "1 ", "1x", "+-1", "+", "-", "2147483648", "0x10"})
    EXPECT_THROW(rtl::StrToInt(text), EConvertError) << '"' << text << '"';
  try {
    rtl::StrToInt("");
    FAIL();
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
}

TEST(StrToInt, DefaultWhereTheTextIsNoInteger) {
  EXPECT_EQ(rtl::StrToIntDef("256", 16), 256);
  // The leading 25 is discarded, not returned as a partial result.
  EXPECT_EQ(rtl::StrToIntDef("25x", 16), 16);
  EXPECT_EQ(rtl::StrToIntDef("", 16), 16);
}

}  // namespace
