/*
 * Checks the text that ErrorText makes of an exception for the error box: when a full stop is
 * added, and which message of a nested exception is shown.
 */
#include "forms/Application.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "rtl/Errors.h"

namespace {

struct TErrorTextCase {
  const char* Message;
  const char* Shown;
  // The quotes keep the empty message visible in the test's output.
  friend void PrintTo(const TErrorTextCase& ACase, std::ostream* AOut) { *AOut << '"' << ACase.Message << '"'; }
};

class ErrorBoxText : public testing::TestWithParam<TErrorTextCase> {};

TEST_P(ErrorBoxText, FullStopAfterLettersAndDigitsOnly) {
  EXPECT_EQ(TBrixelApplication::ErrorText(std::runtime_error(GetParam().Message)).toStdString(),
            GetParam().Shown);
}

// The last character decides: "size 16" gains a full stop, while a closing quote or bracket, an
// existing stop and the empty text stay as they are.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxText,
                         testing::Values(TErrorTextCase{"Integer overflow", "Integer overflow."},
                                         TErrorTextCase{"Saved.", "Saved."},
                                         TErrorTextCase{"Cannot open \"a.png\"", "Cannot open \"a.png\""},
                                         TErrorTextCase{"(Like 128, 256, 512)", "(Like 128, 256, 512)"},
                                         TErrorTextCase{"size 16", "size 16."}, TErrorTextCase{"", ""}));

TEST(ErrorBoxText, NestedErrorsShowTheInnermost) {
  try {
    try {
      throw EDivByZero();
    } catch (...) {
      // Wraps the division error in an outer one, whose own message must not appear in the result.
      std::throw_with_nested(std::runtime_error("while loading the tile set"));
    }
  } catch (const std::exception& error) {
    EXPECT_EQ(TBrixelApplication::ErrorText(error).toStdString(), "Division by zero.");
  }
}

}  // namespace
