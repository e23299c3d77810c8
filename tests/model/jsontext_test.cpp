// JSON strings: any bytes a path may hold come out as valid JSON text.
#include <gtest/gtest.h>

#include <string>

#include "model/jsontext.h"

namespace {

using jsontext::JsonString;

TEST(JsonString, EscapesWhatJsonForbidsAndReplacesBytesThatAreNotUtf8)
{
    const struct {
        std::string Bytes;
        std::string Json;
    } cases[] = {
        {"", "\"\""},
        {"plain/path.dcd", "\"plain/path.dcd\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\n\t\x01\x1f\x7f", 5) + std::string(1, '\0'), "\"\\u000a\\u0009\\u0001\\u001f\\u007f\\u0000\""},
        {"sz\xC3\xA1mjegy \xE2\x82\xAC \xF0\x9F\x98\x80", "\"sz\xC3\xA1mjegy \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xFF\xFE", "\"\\ufffd\\ufffd\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},          // an overlong slash
        {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},  // overlong in three bytes
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
        {"x\xE2\x82", "\"x\\ufffd\\ufffd\""},         // cut short at the end
        {"\xE2\x82\"", "\"\\ufffd\\ufffd\\\"\""},     // cut short by a quote
        {"\xC3\xA1\xA1", "\"\xC3\xA1\\ufffd\""},      // a continuation byte alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.Bytes), c.Json) << c.Bytes;
    }
}

}  // namespace
