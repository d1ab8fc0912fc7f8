/*
 * Integer operations are computed in 64 bits, where two 32-bit operands cannot overflow, then
 * narrowed by a test that throws; fractions are made whole first and tested before the cast.
 */
#include "rtl/Checked.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "rtl/Errors.h"

namespace rtl {

namespace {

constexpr long double MinInt32 = std::numeric_limits<int32_t>::min();
constexpr long double MaxInt32 = std::numeric_limits<int32_t>::max();

int32_t Narrow(int64_t AValue) {
  if (AValue < std::numeric_limits<int32_t>::min() || AValue > std::numeric_limits<int32_t>::max())
    throw EIntOverflow();
  return static_cast<int32_t>(AValue);
}

int32_t ToInt32(long double AWhole) {
  // Written as a negation so that NaN, which fails both comparisons, throws instead of reaching an
  // undefined cast.
  if (!(AWhole >= MinInt32 && AWhole <= MaxInt32)) throw ERangeError();
  return static_cast<int32_t>(AWhole);
}

}  // namespace

int32_t Add(int32_t A, int32_t B) { return Narrow(int64_t{A} + B); }
int32_t Sub(int32_t A, int32_t B) { return Narrow(int64_t{A} - B); }
int32_t Mul(int32_t A, int32_t B) { return Narrow(int64_t{A} * B); }

int32_t Div(int32_t A, int32_t B) {
  if (B == 0) throw EDivByZero();
  // INT32_MIN / -1 gives 2147483648 in 64 bits, which Narrow refuses.
  return Narrow(int64_t{A} / B);
}

long double Quot(long double A, long double B) {
  if (B == 0) {
    if (A == 0 || std::isnan(A)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return A / B;
}

// Cutting the fraction first lets 2147483647.9 pass as 2147483647.
int32_t Trunc(long double AValue) { return ToInt32(std::truncl(AValue)); }

int32_t Round(long double AValue) {
  // nearbyint honours the current rounding mode, which is round-to-nearest-even
  // unless somebody changed it; say so explicitly rather than rely on it.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double whole = std::nearbyintl(AValue);
  // Restored before ToInt32, which may throw, so the caller's rounding mode survives an error.
  std::fesetround(mode);
  return ToInt32(whole);
}

int32_t CheckRange(int64_t AValue, int64_t ALow, int64_t AHigh) {
  if (AValue < ALow || AValue > AHigh) throw ERangeError();
  return static_cast<int32_t>(AValue);
}

}  // namespace rtl
