/*
 * Checks AES-256-GCM sealing and opening against published vectors and against inputs that must be
 * refused. The sealing call's output goes straight into the opening call with the same key and
 * nonce, so both have to agree on one layout: ciphertext, then tag. Hex helpers turn the vectors'
 * text into bytes and the results back into text for comparison.
 */
#include "library/crypto/aes_gcm.h"

#include <gtest/gtest.h>

#include "library/crypto/hex.h"

namespace wf {
namespace {

std::vector<uint8_t> bytes_of(std::string_view hex) {
    return decode_hex(hex).value();
}

// The hex must decode to no more bytes than the nonce holds, since the copy runs to the end of the
// decoded bytes; the vectors' 24 digits give 12 bytes. A shorter input would leave zeros at the
// end.
GcmNonce nonce_of(std::string_view hex) {
    GcmNonce nonce{};
    const std::vector<uint8_t> bytes = bytes_of(hex);
    std::copy(bytes.begin(), bytes.end(), nonce.begin());
    return nonce;
}

// Test cases 13 to 15 of McGrew and Viega's GCM paper, 256-bit keys, 96-bit IVs.
TEST(AesGcmTest, KnownAnswerVectors) {
    struct Vector {
        std::string_view key, iv, plaintext, ciphertext, tag;
    };
    const Vector vectors[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "00000000000000000000000000000000",
         "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
         "49a6b525b16aedf5aa0de657ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10"
         "56828838c5f61e6393ba7a0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const Vector& v : vectors) {
        const std::vector<uint8_t> key = bytes_of(v.key);
        Result<std::vector<uint8_t>> sealed =
            aes256_gcm_seal(key, nonce_of(v.iv), bytes_of(v.plaintext));
        ASSERT_TRUE(sealed.ok());
        // The tag follows the ciphertext with nothing between. For the first vector, whose
        // plaintext is empty, the sealed bytes are the 16-byte tag alone.
        EXPECT_EQ(to_lower_hex(*sealed), std::string(v.ciphertext) + std::string(v.tag));

        Result<std::vector<uint8_t>> opened = aes256_gcm_open(key, nonce_of(v.iv), *sealed);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(*opened, bytes_of(v.plaintext));
    }
}

TEST(AesGcmTest, OpeningFailsWithOneTextForEveryCause) {
    const std::vector<uint8_t> key(32, 7);
    const GcmNonce nonce{};
    std::vector<uint8_t> sealed =
        aes256_gcm_seal(key, nonce, std::vector<uint8_t>{1, 2, 3}).value();

    std::vector<uint8_t> other_key(32, 8);
    std::vector<uint8_t> altered = sealed;
    altered[0] ^= 1;
    // One byte less than a 16-byte tag, so no ciphertext and tag can be split off; this gives the
    // same text as a wrong key does.
    std::vector<uint8_t> short_input(15, 0);
    EXPECT_EQ(aes256_gcm_open(other_key, nonce, sealed).error_text(), kOpenFailedText);
    EXPECT_EQ(aes256_gcm_open(key, nonce, altered).error_text(), kOpenFailedText);
    EXPECT_EQ(aes256_gcm_open(key, nonce, short_input).error_text(), kOpenFailedText);
    EXPECT_EQ(aes256_gcm_open(key, nonce, {}).error_text(), kOpenFailedText);
}

// Using a nonce twice under one key breaks GCM, so two draws must differ.
TEST(AesGcmTest, NoncesAreFresh) {
    EXPECT_NE(random_gcm_nonce().value(), random_gcm_nonce().value());
}

}  // namespace
}  // namespace wf
