/*
 * Strips an optional plus, parses with FromChars and accepts the number only if it is finite and
 * the whole text was consumed.
 */
#include "numbers/numbertext.h"

#include "numbers/extendedtext.h"

namespace numbers {

std::string_view WithoutPlus(std::string_view text)
{
    const bool plus = text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+';
    return plus ? text.substr(1) : text;
}

Conversion ToExtended(std::string_view text, Extended& value)
{
    const std::string_view s = WithoutPlus(text);
    Extended number = 0.0L;
    const auto [end, error] = FromChars(s.data(), s.data() + s.size(), number, std::chars_format::general);
    // Tested before the end pointer, so a range error wins over trailing characters.
    if (error == std::errc::result_out_of_range) {
        return Conversion::OutOfRange;
    }
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !IsFinite(number)) {
        return Conversion::NotANumber;
    }
    value = number;
    return Conversion::Ok;
}

}  // namespace numbers
