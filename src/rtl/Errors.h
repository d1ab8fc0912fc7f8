#pragma once

#include <stdexcept>
#include <string>

// The one base of every error Brixel raises. The message is what the user
// reads in the error box, so it is written for a person, not a programmer.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
  std::string Message() const { return what(); }
};

// Checked integer arithmetic left the 32-bit signed range.
class EIntOverflow : public Exception {
 public:
  EIntOverflow() : Exception("Integer overflow") {}
};

// An index or a converted value lies outside the range it must fit.
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

// Integer division by zero.
class EDivByZero : public Exception {
 public:
  EDivByZero() : Exception("Division by zero") {}
};

// A non-zero value divided by a floating-point zero.
class EZeroDivide : public Exception {
 public:
  EZeroDivide() : Exception("Floating point division by zero") {}
};

// Zero divided by zero, or another operation without a defined result.
class EInvalidOp : public Exception {
 public:
  EInvalidOp() : Exception("Invalid floating point operation") {}
};

// Text that is not the number it must be.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file whose content is what makes it unreadable: not of its format, cut
// short, damaged, or beyond what the program takes. Reading it again fails
// again, unlike a failure to open or read it or a lack of memory, which may
// pass.
class EDamagedFile : public Exception {
 public:
  using Exception::Exception;
};
