// Text as a JSON string, for the reports and files that name a path.
#pragma once

#include <string>
#include <string_view>

namespace jsontext {

// bytes as a JSON string with its quotes: quote, backslash and control characters
// escaped, every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view bytes);

}  // namespace jsontext
