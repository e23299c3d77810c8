#include "tools/common/visible_text.h"

namespace outputs {

namespace {

// The length of the valid UTF-8 character at the start of text (shortest form, no
// surrogate, at most U+10FFFF), or 0 when its first byte starts none.
std::size_t CharacterLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        low = first == 0xe0 ? 0xa0 : 0x80;
        high = first == 0xed ? 0x9f : 0xbf;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        low = first == 0xf0 ? 0x90 : 0x80;
        high = first == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string Visible(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string visible;
    const auto escape = [&](std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            visible.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        }
    };
    while (!text.empty()) {
        const auto first = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (first < 0x20 || first == 0x7f) {
            escape(text.substr(0, 1));
        } else if (first < 0x80) {
            visible += text[0];
        } else if ((length = CharacterLength(text)) == 0) {
            length = 1;
            escape(text.substr(0, 1));
        } else if (first == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0) {
            escape(text.substr(0, 2));  // a C1 control
        } else {
            visible.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return visible;
}

}  // namespace outputs
