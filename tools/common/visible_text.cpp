/*
 * Copies text one UTF-8 character at a time, writing control characters and invalid bytes as hex
 * escapes.
 */
#include "tools/common/visible_text.h"

#include <algorithm>

#include "model/jsontext.h"

namespace common {

std::string Visible(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string visible;
    const auto escape = [&](std::string_view bytes) {
        for (const char c : bytes) {
            // A plain char may be negative, which would give a wrong index into hex.
            const auto byte = static_cast<unsigned char>(c);
            visible.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        }
    };
    while (!text.empty()) {
        const std::size_t length = jsontext::Utf8Length(text);
        const auto first = static_cast<unsigned char>(text[0]);
        const bool control = first < 0x20 || first == 0x7f ||
                             (first == 0xc2 && length == 2 && static_cast<unsigned char>(text[1]) < 0xa0);  // C1
        // Length 0 marks a byte that begins no valid character: counted as 1, it is escaped alone
        // and the loop moves on. U+0085, bytes c2 85, becomes \xc2\x85.
        if (length == 0 || control) {
            escape(text.substr(0, std::max<std::size_t>(length, 1)));
        } else {
            visible.append(text.substr(0, length));
        }
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return visible;
}

}  // namespace common
