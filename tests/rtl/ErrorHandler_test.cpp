/*
 * Checks that Guarded turns an exception into a false result and passes it to the installed
 * handler, or to standard error if that handler fails or is absent. The handler is shared by the
 * whole program, so each test puts the previous one back.
 */
#include "rtl/ErrorHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rtl/Errors.h"

namespace {

// Installs a handler that keeps the messages it is given, for one test.
class Handled : public testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so it must be uninstalled in TearDown before the fixture is
    // destroyed.
    FPrevious = SetErrorHandler([this](std::exception_ptr AError) {
      try {
        std::rethrow_exception(AError);
      } catch (const std::exception& error) {
        Messages.push_back(error.what());
      }
    });
  }
  void TearDown() override { SetErrorHandler(FPrevious); }

  std::vector<std::string> Messages;

 private:
  TErrorHandler FPrevious;
};

TEST_F(Handled, GuardedBodyThatFailsHandsItsErrorOnAndReportsIt) {
  int steps = 0;
  EXPECT_FALSE(Guarded([&] {
    ++steps;
    throw EDivByZero();
  }));
  EXPECT_TRUE(Guarded([&] { ++steps; }));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Messages, std::vector<std::string>{"Division by zero"});
}

TEST(ErrorHandler, FailingHandlerOrNoneFallsBackToStandardError) {
  const TErrorHandler previous = SetErrorHandler([](std::exception_ptr) { throw std::runtime_error("box failed"); });
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Guarded([] { throw ERangeError(); }));
  SetErrorHandler(nullptr);
  EXPECT_FALSE(Guarded([] { throw EIntOverflow(); }));
  SetErrorHandler(previous);
  // A failing handler yields two lines, its own error first and then the original one; without a
  // handler there is just the original.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "brixel: box failed\nbrixel: Range check error\nbrixel: Integer overflow\n");
}

}  // namespace
