/*
 * Pins the exact text that the hex, SHA-256 and Base64 helpers produce, and the inputs the hex
 * decoder refuses.
 */
#include <gtest/gtest.h>

#include "library/crypto/digest.h"
#include "library/crypto/hex.h"

namespace wf {
namespace {

// The span borrows the text's memory, so the text must outlive its use.
std::span<const uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(EncodingTest, HexIsWrittenLowercaseAndReadInEitherCase) {
    const std::vector<uint8_t> data{0x00, 0xab, 0x7f, 0xff};
    EXPECT_EQ(to_lower_hex(data), "00ab7fff");
    EXPECT_EQ(decode_hex("00AB7fFf"), data);
    EXPECT_EQ(decode_hex(""), std::vector<uint8_t>{});
    // An odd number of digits, a letter past f, a space, a sign and a trailing newline are each
    // refused: nothing is trimmed or skipped.
    for (std::string_view bad : {"0", "0g", "zz", "0 ", "-1", "00\n"})
        EXPECT_FALSE(decode_hex(bad)) << bad;
}

TEST(EncodingTest, Sha256HexKnownAnswers) {
    EXPECT_EQ(sha256_hex(bytes("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex(bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(EncodingTest, Base64IsStandardPaddedAndOnOneLine) {
    // The last input reaches both symbols of the standard alphabet: fb ff splits into 62, 63 and
    // 60, giving +, / and 8, then one pad.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xfb\xff", "+/8="}};
    for (const auto& [input, expected] : cases) EXPECT_EQ(encode_base64(bytes(input)), expected);
    const std::string long_input(1000, 'x');
    EXPECT_EQ(encode_base64(bytes(long_input)).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace wf
