#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

// The decimal integer AText holds: an optional sign and digits, nothing
// else. EConvertError naming the text otherwise, and for a value outside
// the 32-bit signed range.
int32_t StrToInt(std::string_view AText);
// As StrToInt, but ADefault where that raises.
int32_t StrToIntDef(std::string_view AText, int32_t ADefault);

}  // namespace rtl
