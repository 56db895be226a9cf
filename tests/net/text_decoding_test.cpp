/*
 * Checks how a response body becomes UTF-8 text. charset_of extracts the charset parameter from a
 * Content-Type value, and decode_text picks the encoding: a byte-order mark first, then the
 * charset, then UTF-8.
 */
#include "net/text_decoding.h"

#include <gtest/gtest.h>

namespace wf::net {
namespace {

TEST(CharsetOf, FindsTheParameter) {
    EXPECT_EQ(charset_of("text/plain; charset=ISO-8859-1"), "ISO-8859-1");
    // The parameter name matches in any case, and the quotes are not part of the result.
    EXPECT_EQ(charset_of("text/plain;CHARSET=\"utf-16\""), "utf-16");
    EXPECT_EQ(charset_of("text/html; q=1 ; charset = koi8-r"), "koi8-r");
    EXPECT_EQ(charset_of("text/plain"), "");
    EXPECT_EQ(charset_of(""), "");
}

TEST(DecodeText, ChoosesTheEncodingAndReplacesWhatCannotBeDecoded) {
    struct Case {
        const char* name;
        std::string body;
        std::string content_type;
        std::string text;
    };
    // Strings with zero bytes pass their length, or they would end at the first one. In the odd
    // UTF-16 case, 5 bytes are a 2-byte mark, "h" in 2 bytes and a lone byte, which becomes
    // U+FFFD.
    const Case cases[] = {
        {"utf-8 by default", "caf\xC3\xA9", "", "caf\xC3\xA9"},
        {"utf-8 charset", "caf\xC3\xA9", "text/plain; charset=utf-8", "caf\xC3\xA9"},
        {"latin-1 read as windows-1252", "caf\xE9 \x80", "text/plain; charset=ISO-8859-1",
         "caf\xC3\xA9 \xE2\x82\xAC"},
        {"koi8-r", "\xD0\xD2\xC9", "text/plain; charset=koi8-r", "\xD0\xBF\xD1\x80\xD0\xB8"},
        {"unknown charset falls back to utf-8", "caf\xC3\xA9", "text/plain; charset=no-such",
         "caf\xC3\xA9"},
        {"utf-8 bom wins over the charset and is removed",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "text/plain; charset=ISO-8859-1", "caf\xC3\xA9"},
        {"utf-16le bom", std::string("\xFF\xFEh\0i\0", 6), "", "hi"},
        {"utf-16be bom", std::string("\xFE\xFF\0h\0i", 6), "text/plain; charset=utf-8", "hi"},
        {"invalid utf-8 becomes U+FFFD",
         "a\xFF"
         "b",
         "",
         "a\xEF\xBF\xBD"
         "b"},
        {"shift_jis stray byte becomes U+FFFD", "a\x81", "text/plain; charset=shift_jis",
         "a\xEF\xBF\xBD"},
        {"odd utf-16 tail becomes U+FFFD", std::string("\xFF\xFEh\0i", 5), "", "h\xEF\xBF\xBD"},
        {"empty body", "", "text/plain; charset=koi8-r", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_text(c.body, c.content_type), c.text) << c.name;
}

TEST(DecodeText, LongBodiesAreDecodedWhole) {
    const std::string body(100000, '\xE9');
    const std::string text = decode_text(body, "text/plain; charset=windows-1252");
    // Each 0xE9 byte becomes the two bytes C3 A9, so 100000 bytes grow to 200000.
    EXPECT_EQ(text.size(), 200000u);
    EXPECT_EQ(text.substr(0, 2), "\xC3\xA9");
}

}  // namespace
}  // namespace wf::net
