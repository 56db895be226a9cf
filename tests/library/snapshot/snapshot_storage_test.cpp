/*
 * Checks the storage side without a network: sealing a plaintext into base64 text with its
 * checksum, finding the place for the files, writing them and verifying one against the other.
 * Sealed data is opened again with aes256_gcm_open, so the layout of nonce, ciphertext and tag is
 * tested and not just its length. Error texts are compared in full, including the system's wording
 * and number.
 */
#include "library/snapshot/snapshot_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "fixed_app_paths.h"
#include "library/crypto/aes_gcm.h"
#include "library/crypto/digest.h"
#include "snapshot_test_support.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using testing::StartsWith;

// The content of the key is of no interest to these tests, only its length.
SecretBytes key_of(size_t length) {
    return SecretBytes(std::vector<uint8_t>(length, 0x5a));
}

std::span<const uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(SnapshotStorageTest, AnEmptyPlaintextSealsToFortyCharacters) {
    Result<SealedSnapshot> sealed = encrypt_data({}, key_of(32));
    ASSERT_TRUE(sealed.ok());
    // A 12-byte nonce and a 16-byte tag make 28 bytes. That is nine groups of three and one byte
    // over, so base64 needs ten groups of four characters and ends in two padding signs.
    EXPECT_EQ(sealed->base64.size(), 40u);
    EXPECT_TRUE(sealed->base64.ends_with("=="));
    EXPECT_EQ(test::decode_base64(sealed->base64).size(), 28u);
    EXPECT_EQ(sealed->checksum, sha256_hex(bytes(sealed->base64)));
    EXPECT_EQ(sealed->checksum.size(), 64u);
}

TEST(SnapshotStorageTest, ASealedSnapshotOpensWithTheFirstTwelveBytesAsNonce) {
    const SecretBytes key = key_of(32);
    const std::string plaintext = R"([{"assetCode":"A1","tags":["oak","wood"]}])";
    const SealedSnapshot first = encrypt_data(bytes(plaintext), key).value();
    const SealedSnapshot second = encrypt_data(bytes(plaintext), key).value();
    // A fresh nonce each time, and the nonce alone fills the first 16 characters.
    EXPECT_NE(first.base64.substr(0, 16), second.base64.substr(0, 16));
    EXPECT_NE(first.checksum, second.checksum);

    const std::vector<uint8_t> decoded = test::decode_base64(first.base64);
    // GCM adds no padding, so the ciphertext is as long as the plaintext, between the nonce and
    // the 16-byte tag.
    ASSERT_EQ(decoded.size(), 12 + plaintext.size() + 16);
    // Adding 2 before dividing rounds up to whole groups. The 42 bytes of plaintext become 70 when
    // sealed, which makes 24 groups and 96 characters.
    EXPECT_EQ(first.base64.size(), 4 * ((plaintext.size() + 28 + 2) / 3));
    GcmNonce nonce{};
    std::copy_n(decoded.begin(), 12, nonce.begin());
    // Ciphertext and tag are passed as one piece, just as they follow the nonce in the sealed
    // data.
    Result<std::vector<uint8_t>> opened =
        aes256_gcm_open(key.bytes(), nonce, std::span<const uint8_t>(decoded).subspan(12));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(std::string(opened->begin(), opened->end()), plaintext);
}

TEST(SnapshotStorageTest, OnlyA32ByteKeyIsAccepted) {
    // No key at all, one byte short and one byte over.
    for (size_t length : {0, 31, 33})
        EXPECT_EQ(encrypt_data(bytes("x"), key_of(length)).error_text(),
                  "Key must be exactly 32 bytes for AES-256-GCM.");
}

TEST(SnapshotStorageTest, TheChecksumMustMatchExactly) {
    test::TempFolder temp;
    const fs::path snapshot = temp.path() / "assets.json.enc";
    const SealedSnapshot sealed = encrypt_data(bytes("[]"), key_of(32)).value();
    ASSERT_TRUE(write_snapshot_file(snapshot, sealed.base64).ok());
    std::string upper = sealed.checksum;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);

    EXPECT_TRUE(verify_file_checksum(snapshot, sealed.checksum));
    EXPECT_FALSE(verify_file_checksum(snapshot, upper));
    EXPECT_FALSE(verify_file_checksum(snapshot, sealed.checksum + "\n"));
    EXPECT_FALSE(verify_file_checksum(snapshot, " " + sealed.checksum));
    EXPECT_FALSE(verify_file_checksum(snapshot, ""));
    // A file that cannot be read is a plain mismatch here, since the function answers with a bool
    // and has no error to give.
    EXPECT_FALSE(verify_file_checksum(temp.path() / "missing.enc", sealed.checksum));
}

TEST(SnapshotStorageTest, OnlyTheLastExtensionBecomesChecksum) {
    EXPECT_EQ(checksum_path_for("/data/assets.json.enc"), fs::path("/data/assets.json.checksum"));
}

TEST(SnapshotStorageTest, TheDataFolderIsCreatedWithItsParentsWhenMissing) {
    test::TempFolder temp;
    // Two levels are missing, so creating only the last folder would not be enough.
    const fs::path data = temp.path() / "share" / "com.quorvane.wrenfold";
    Result<fs::path> path = snapshot_path(test::FixedAppPaths(data));
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(*path, data / "assets.json.enc");
    EXPECT_TRUE(fs::is_directory(data));

    EXPECT_EQ(snapshot_path(test::FixedAppPaths::unresolvable()).error_text(),
              "Could not resolve app data directory: unknown path");
    // A regular file stands where a parent folder is needed, so creating the folder below it fails
    // with ENOTDIR, number 20 on Linux.
    test::write_file(temp.path() / "file", "x");
    EXPECT_EQ(snapshot_path(test::FixedAppPaths(temp.path() / "file" / "data")).error_text(),
              "Failed to create app data directory: Not a directory (os error 20)");
}

TEST(SnapshotStorageTest, WritingReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    test::TempFolder temp;
    const fs::path file = temp.path() / "assets.json.checksum";
    // The old content is longer than the new, so any bytes left over from it would show in the
    // comparison.
    test::write_file(file, std::string(100, 'o'));
    ASSERT_TRUE(write_snapshot_file(file, "new").ok());
    EXPECT_EQ(test::read_file(file), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);

    // Writing does not create parent folders; that is the part of snapshot_path().
    Status failed = write_snapshot_file(temp.path() / "missing" / "assets.json.enc", "x");
    EXPECT_EQ(failed.error_text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace wf
