#pragma once

#include <string>
#include <string_view>

namespace rtl {

// AValue in the general number format of precision 2 with at least two
// exponent digits: rounded to two significant digits, trailing zeros and a
// bare separator dropped; fixed notation from 0.0001 up to below 100
// ("0.1", "1.1", "2", "10"), scientific otherwise ("1E02", "1.4E-07").
// ADecimalSeparator is the user's locale's, e.g. "," for "1,1".
std::string FloatToStrGeneral(double AValue, std::string_view ADecimalSeparator);

}  // namespace rtl
