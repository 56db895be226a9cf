/*
 * Smoke test for Windows; it matches only the code suffix, because the description's wording
 * differs between systems.
 */
#include <gtest/gtest.h>
#include "common/os_error.h"
#include "common/utf8.h"
TEST(WindowsSmoke, Utf8) {
    EXPECT_TRUE(wf::is_valid_utf8("abc"));
    EXPECT_NE(wf::os_error_text(2).find("(os error 2)"), std::string::npos);
}
