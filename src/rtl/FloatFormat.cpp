/*
 * Turns a double into short text by rounding it once to two significant digits and then laying
 * those digits out. FloatToStrGeneral settles zero, non-finite values and the sign first, so the
 * helpers get only a positive finite magnitude. The exponent left after rounding picks the layout.
 */
#include "rtl/FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rtl {

namespace {

// A value written as 0.D x 10^Exponent, D two digits without trailing zeros.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

TDecimal RoundToTwoDigits(double AMagnitude) {
  char text[32];  // "d.de+XXX"
  std::snprintf(text, sizeof text, "%.1e", AMagnitude);
  // Index 1, the separator, is skipped; adding 1 moves from d.d to 0.dd: 14 prints as "1.4e+01",
  // giving Digits "14" and Exponent 2.
  TDecimal decimal{std::string{text[0], text[2]}, std::atoi(text + 4) + 1};
  while (decimal.Digits.size() > 1 && decimal.Digits.back() == '0') decimal.Digits.pop_back();
  return decimal;
}

std::string Fixed(const TDecimal& ADecimal, std::string_view ASeparator) {
  const std::string& digits = ADecimal.Digits;
  const int exponent = ADecimal.Exponent;
  // 0.05 has Digits "5" and Exponent -1, so one zero goes in after the separator.
  if (exponent <= 0) return "0" + std::string(ASeparator) + std::string(-exponent, '0') + digits;
  if (exponent >= static_cast<int>(digits.size())) return digits + std::string(exponent - digits.size(), '0');
  return digits.substr(0, exponent) + std::string(ASeparator) + digits.substr(exponent);
}

std::string Scientific(const TDecimal& ADecimal, std::string_view ASeparator) {
  std::string text(1, ADecimal.Digits[0]);
  if (ADecimal.Digits.size() > 1) text += std::string(ASeparator) + ADecimal.Digits[1];
  const int exponent = ADecimal.Exponent - 1;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", std::abs(exponent));
  return text + "E" + (exponent < 0 ? "-" : "") + digits;
}

}  // namespace

std::string FloatToStrGeneral(double AValue, std::string_view ADecimalSeparator) {
  if (AValue == 0) return "0";
  if (!std::isfinite(AValue)) return std::isnan(AValue) ? "NAN" : AValue > 0 ? "INF" : "-INF";
  const std::string sign = AValue < 0 ? "-" : "";
  const TDecimal decimal = RoundToTwoDigits(std::fabs(AValue));
  // Tested after rounding: 99.6 becomes 0.1 x 10^3 and so prints as "1E02", not "100".
  const bool fixed = decimal.Exponent >= -3 && decimal.Exponent <= 2;
  return sign + (fixed ? Fixed(decimal, ADecimalSeparator) : Scientific(decimal, ADecimalSeparator));
}

}  // namespace rtl
