// Conversion of a number's text straight to extended precision: the rules the window's
// parameter fields and the headless trainer share.
#pragma once

#include <string_view>

#include "numbers/extended.h"

namespace numbers {

enum class Conversion {
    Ok,
    NotANumber,  // bad text, an infinity or a NaN
    OutOfRange,  // a number beyond the extended range, too large or too small
};

// The text without one leading "+" (std::from_chars takes none), unless another sign
// follows it.
std::string_view WithoutPlus(std::string_view text);

// The whole text, after WithoutPlus, as a decimal number with "." as its separator and
// an optional exponent, rounded once to extended. value is set only on Ok.
Conversion ToExtended(std::string_view text, Extended& value);

}  // namespace numbers
