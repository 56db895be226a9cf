/*
 * Exercises text encryption as a round trip and through damaged input. The encrypted form is the
 * nonce in hex, a dash, then ciphertext and tag in hex, and the cases are built by cutting,
 * extending or altering that string. Decryption checks the format first, then the nonce length,
 * the key length and finally the authentication, so input with several faults reports the
 * earliest.
 */
#include "library/crypto/text_encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "library/crypto/aes_gcm.h"
#include "library/crypto/hex.h"

namespace wf {
namespace {

SecretBytes key_of(size_t length, uint8_t fill = 0x42) {
    return SecretBytes(std::vector<uint8_t>(length, fill));
}

TEST(TextEncryptionTest, RoundTripsAnyTextWithTheDocumentedLength) {
    const SecretBytes key = key_of(32);
    for (std::string_view text : {"", "a", "{\"session\":\"Grüße ✓\"}", "line\nbreak"}) {
        Result<std::string> encrypted = encrypt_text(text, key);
        ASSERT_TRUE(encrypted.ok());
        // 24 digits of nonce, one dash and 32 digits of tag make 57; each byte of text adds two
        // digits. The count is in UTF-8 bytes, not characters: "a" gives 59.
        EXPECT_EQ(encrypted->size(), 57 + 2 * text.size());
        EXPECT_EQ((*encrypted)[24], '-');
        EXPECT_TRUE(std::none_of(encrypted->begin(), encrypted->end(), ::isupper));
        EXPECT_EQ(decrypt_text(*encrypted, key).value(), text);
    }
}

TEST(TextEncryptionTest, EachCallDrawsAFreshNonce) {
    const SecretBytes key = key_of(32);
    EXPECT_NE(encrypt_text("same", key).value(), encrypt_text("same", key).value());
}

TEST(TextEncryptionTest, UppercaseHexAndAThirdPieceAreAccepted) {
    const SecretBytes key = key_of(32);
    std::string encrypted = encrypt_text("hello", key).value();
    // Whatever follows a second dash is ignored, even when it isn't hex.
    EXPECT_EQ(decrypt_text(encrypted + "-anything-more", key).value(), "hello");
    std::transform(encrypted.begin(), encrypted.end(), encrypted.begin(), ::toupper);
    EXPECT_EQ(decrypt_text(encrypted, key).value(), "hello");
}

TEST(TextEncryptionTest, FailuresComeInTheOrderOfTheChecks) {
    const SecretBytes key = key_of(32);
    const SecretBytes short_key = key_of(31);
    const SecretBytes other_key = key_of(32, 1);
    const std::string valid = encrypt_text("hello", key).value();
    const std::string nonce(24, '0');
    struct Case {
        std::string data;
        const SecretBytes* key;
        std::string_view error;
    };
    // Several rows carry two faults to fix the order. Eleven nonce bytes with "zz" give the format
    // error, as both pieces are decoded before the nonce is measured; eleven bytes with a 31-byte
    // key give the nonce error. An empty second piece is valid hex, so it fails only on opening,
    // for lack of a tag.
    const Case cases[] = {
        {"", &key, kInvalidFormatText},
        {"00112233", &key, kInvalidFormatText},
        {valid + "\n", &key, kInvalidFormatText},
        {"xx-00", &key, kInvalidFormatText},
        {nonce + "-0", &key, kInvalidFormatText},
        {std::string(22, '0') + "-00", &key, kNonceLengthText},
        {std::string(26, '0') + "-00", &key, kNonceLengthText},
        {std::string(22, '0') + "-zz", &key, kInvalidFormatText},
        {"nothex", &short_key, kInvalidFormatText},
        {std::string(22, '0') + "-00", &short_key, kNonceLengthText},
        {valid, &short_key, kKeyLengthText},
        {nonce + "-", &key, kOpenFailedText},
        {valid, &other_key, kOpenFailedText},
    };
    for (const Case& test_case : cases) {
        Result<std::string> decrypted = decrypt_text(test_case.data, *test_case.key);
        ASSERT_FALSE(decrypted.ok()) << test_case.data;
        EXPECT_EQ(decrypted.error_text(), test_case.error) << test_case.data;
    }
    EXPECT_EQ(encrypt_text("x", short_key).error_text(), kKeyLengthText);
    EXPECT_EQ(encrypt_text("x", key_of(33)).error_text(), kKeyLengthText);
}

TEST(TextEncryptionTest, AnyAlteredDigitFailsAuthentication) {
    const SecretBytes key = key_of(32);
    const std::string valid = encrypt_text("hello", key).value();
    // Starts past the 24 nonce digits and the dash. For "hello" that leaves 42 digits: 10 of
    // ciphertext and 32 of tag.
    for (size_t i = 25; i < valid.size(); ++i) {
        std::string altered = valid;
        // The replacement always differs from the old digit and is still hex, so the failure comes
        // from authentication and not from the format check.
        altered[i] = altered[i] == '0' ? '1' : '0';
        EXPECT_EQ(decrypt_text(altered, key).error_text(), kOpenFailedText) << i;
    }
}

TEST(TextEncryptionTest, PlaintextThatIsNotUtf8GivesTheEmptyText) {
    const SecretBytes key = key_of(32);
    const GcmNonce nonce{};
    // The byte ff never occurs in UTF-8. The data authenticates, so decryption succeeds, and a
    // caller can't tell this result from a text that was really empty.
    const std::vector<uint8_t> invalid{0xff, 0xfe, 0x41};
    const std::string encrypted =
        to_lower_hex(nonce) + "-" +
        to_lower_hex(aes256_gcm_seal(key.bytes(), nonce, invalid).value());
    Result<std::string> decrypted = decrypt_text(encrypted, key);
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(*decrypted, "");
}

}  // namespace
}  // namespace wf
