/*
 * Reads a whole text as a decimal int32 through one shared parser, whose failure becomes either an
 * EConvertError or the caller's default.
 */
#include "rtl/StrToInt.h"

#include <charconv>
#include <string>

#include "rtl/Errors.h"

namespace rtl {

namespace {

bool Parse(std::string_view AText, int32_t& AValue) {
  // from_chars takes a minus sign but no plus sign.
  const bool plus = !AText.empty() && AText.front() == '+';
  if (plus) AText.remove_prefix(1);
  // Once the plus is gone, from_chars would accept the minus of "+-5".
  if (AText.empty() || (plus && AText.front() == '-')) return false;
  const char* end = AText.data() + AText.size();
  const auto [stop, error] = std::from_chars(AText.data(), end, AValue);
  // Stopping short of the end means trailing characters, as in "12a".
  return error == std::errc() && stop == end;
}

}  // namespace

int32_t StrToInt(std::string_view AText) {
  int32_t value = 0;
  if (!Parse(AText, value)) throw EConvertError("'" + std::string(AText) + "' is not a valid integer value");
  return value;
}

int32_t StrToIntDef(std::string_view AText, int32_t ADefault) {
  int32_t value = 0;
  return Parse(AText, value) ? value : ADefault;
}

}  // namespace rtl
