#pragma once

#include <cstdint>

// Integer arithmetic that raises instead of wrapping, and the two ways a
// fraction becomes an integer. Every size, index and coordinate computation
// in Brixel goes through these, so an overflow is an error the user sees and
// never a silently wrong pixel.
namespace rtl {

int32_t Add(int32_t A, int32_t B);  // EIntOverflow
int32_t Sub(int32_t A, int32_t B);  // EIntOverflow
int32_t Mul(int32_t A, int32_t B);  // EIntOverflow
int32_t Div(int32_t A, int32_t B);  // toward zero; EDivByZero, EIntOverflow (INT32_MIN / -1)

// A / B in extended precision: EZeroDivide for x / 0, EInvalidOp for 0 / 0.
long double Quot(long double A, long double B);

// Integer coordinate divided by a single-precision scale, in extended precision.
inline long double Quot(int32_t A, float AScale) {
  return Quot(static_cast<long double>(A), static_cast<long double>(AScale));
}

// Toward zero; ERangeError outside the 32-bit signed range (and for NaN).
int32_t Trunc(long double AValue);
// Nearest integer, ties to even; ERangeError outside the 32-bit signed range.
int32_t Round(long double AValue);

// ERangeError unless ALow <= AValue <= AHigh.
int32_t CheckRange(int64_t AValue, int64_t ALow, int64_t AHigh);

// Column indices of an image row are limited to 0..65535.
constexpr int32_t MaxColumnIndex = 65535;
inline int32_t CheckColumn(int32_t AX) { return CheckRange(AX, 0, MaxColumnIndex); }

}  // namespace rtl
