// Names and fields as the programs' messages show them: a byte that would cut or
// garble the line on a terminal (a control character, or one that is not part of
// valid UTF-8) as \xNN, every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace common {

// text with its control bytes (0x00-0x1f, 0x7f and the C1 controls U+0080-U+009F) and
// the bytes of no valid UTF-8 character written as \xNN. Shown again, it stays the same.
std::string Visible(std::string_view text);

}  // namespace common
