// Extended values as text and back, as std::to_chars and std::from_chars give them for
// the x87's long double (libstdc++ with glibc), on the hardware and the software type
// alike: the trainer's saved networks, the parameter fields and the network view read
// and write the same characters on every machine.
//
// The software type writes, byte for byte as the x87's: the shortest round-trip decimal
// (without a format, or fixed or scientific), hexadecimal (leading digit from the top
// four mantissa bits, "8p-3" for 1), fixed, scientific and general with a precision;
// general without a precision and hexadecimal with one give invalid_argument. It reads
// decimal (general, fixed, scientific) and hexadecimal, correctly rounded for any number
// of digits, subnormal results included, and inf, infinity, nan, nan(chars) in any case
// (the chars as glibc's payload). Out of range (an overflow, or a number not 0 that
// rounds to 0) is result_out_of_range with the value untouched. A zero mantissa is 0
// whatever its exponent, at once.
//
// The x87's own from_chars (strtold) says out of range for every subnormal result that
// is not exact, so that the shortest decimal of a subnormal value would not read back:
// FromChars reads such a text with the software type's reader, which rounds it as the
// x87's format holds it.
#pragma once

#include <charconv>
#include <string>

#include "model/softextended.h"
#include "model/types.h"

// The software type's texts, also where it is not Extended (its tests compare them
// with the x87's).
namespace softtext {
std::to_chars_result ToChars(char* first, char* last, SoftExtended value);
std::to_chars_result ToChars(char* first, char* last, SoftExtended value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, SoftExtended value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, SoftExtended& value,
                                 std::chars_format format = std::chars_format::general);
}  // namespace softtext

#if SZ_SOFT_EXTENDED

using softtext::FromChars;
using softtext::ToChars;

#else

inline std::to_chars_result ToChars(char* first, char* last, Extended value)
{
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, Extended value, std::chars_format format)
{
    return std::to_chars(first, last, value, format);
}
inline std::to_chars_result ToChars(char* first, char* last, Extended value, std::chars_format format, int precision)
{
    return std::to_chars(first, last, value, format, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, Extended& value,
                                        std::chars_format format = std::chars_format::general)
{
#if !defined(__MINGW32__)
    // MinGW's std::from_chars reads a long double through a double (0.35 loses its last
    // eleven bits): there the software type reads every text, exact in the x87 format.
    const std::from_chars_result library = std::from_chars(first, last, value, format);
    if (library.ec != std::errc::result_out_of_range) {
        return library;
    }
#endif
    SoftExtended read;
    const std::from_chars_result result = softtext::FromChars(first, last, read, format);
    if (result.ec == std::errc()) {
        value = static_cast<long double>(read);
    }
    return result;
}

#endif

// What printf writes for x in the C locale with %La ("0x8.3126e978d4fdf3bp-10"),
// %.<precision>Lf and %.<precision>Lg.
std::string HexText(Extended x);
std::string FixedText(Extended x, int precision);
std::string GeneralText(Extended x, int precision = 6);
