// Text as a JSON string, for the reports and files that name a path.
#pragma once

#include <string>
#include <string_view>

namespace jsontext {

// The length of the valid UTF-8 sequence at the start of bytes (shortest form, no
// surrogate, nothing beyond U+10FFFF); 0 when it is not one. bytes is not empty.
std::size_t Utf8Length(std::string_view bytes);

// bytes as a JSON string with its quotes: quote, backslash and control characters
// escaped, every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view bytes);

}  // namespace jsontext
