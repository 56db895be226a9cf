/*
 * Table checks of UTF-8 validation, the replacement of ill-formed bytes, and the system's error
 * text with its code.
 */
#include <gtest/gtest.h>

#include "common/os_error.h"
#include "common/utf8.h"

namespace {

TEST(Utf8, ValidityTable) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xFF", false},
    };
    // The bytes are passed as a C string, so a case cannot contain a NUL.
    for (const Case& c : cases) EXPECT_EQ(wf::is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, ReplacesIllFormedBytes) {
    // The literal is split because b is a hex digit and would extend the \xFF escape. The bad byte
    // becomes U+FFFD, EF BF BD.
    EXPECT_EQ(wf::to_valid_utf8("a\xFF"
                                "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(wf::to_valid_utf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(OsError, SystemDescriptionWithCode) {
    EXPECT_EQ(wf::os_error_text(2), "No such file or directory (os error 2)");
}

}  // namespace
