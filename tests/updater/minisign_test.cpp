/*
 * Signs small packages with generated test keys and runs them through the two steps the updater
 * relies on: parsing the base64 setting text of a key or signature, then checking a file on disk
 * against the parsed result. The tampering test expects parsing to succeed and the file check to
 * refuse, while the malformed-input test expects parsing itself to refuse. Error texts are
 * compared whole in most cases, so rewording a message in the verifier means changing it here too.
 * The last test pins down the base64 decoder on which both parsers' input depends.
 */
#include "shell/plugins/updater/minisign.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"
#include "updater/test_signing.h"

namespace wf::updater {
namespace {

using test::base64;
using test::TestKey;

// Decodes the base64 setting to the text of the signature file, inverts the lowest bit of the
// first byte after the prefix and encodes it again, so the result still reads as a signature file.
// The prefix must occur in the text with a byte after it, because the position found is used
// directly.
std::string flip_byte_in_signature_file(const std::string& setting, std::string_view line_prefix) {
    std::string file = *decode_base64(setting);
    const size_t at = file.find(line_prefix);
    file[at + line_prefix.size()] ^= 1;
    return base64(file);
}

TEST(Minisign, VerifiesFilesAndRefusesEveryTampering) {
    wf::test::TempFolder folder;
    const TestKey key = TestKey::generate(0x11);
    const TestKey other = TestKey::generate(0x22);
    const std::string package = "the new program\x01\x02\x03";
    const std::string path = folder / "package.tar.gz";
    std::ofstream(path, std::ios::binary) << package;
    std::string flipped_package = package;
    // Turns the 'n' of "new" (0x6e) into '.' (0x2e). The length stays the same, so the content
    // alone can give the change away.
    flipped_package[4] ^= 0x40;

    struct Case {
        const char* name;
        std::string signature;
        std::string file;
        std::string error;  // empty: verifies
    };
    // The prefix of the trusted comment case starts with a newline because "trusted comment: "
    // also occurs inside "untrusted comment: " on the first line, and a search without it would
    // change the wrong comment.
    const Case cases[] = {
        {"Ed over the file", key.sign(package, false), package, ""},
        {"ED over the BLAKE2b digest", key.sign(package, true), package, ""},
        {"flipped package byte (ED)", key.sign(package, true), flipped_package,
         "the update package does not match its signature"},
        {"flipped package byte (Ed)", key.sign(package, false), flipped_package,
         "the update package does not match its signature"},
        {"truncated package", key.sign(package, true), package.substr(0, 10),
         "the update package does not match its signature"},
        {"flipped trusted comment",
         flip_byte_in_signature_file(key.sign(package, true), "\ntrusted comment: "), package,
         "the trusted comment of the update signature does not match"},
        {"other key id", other.sign(package, true), package,
         "the update was signed with another key than the configured one"},
    };
    const MinisignPublicKey public_key = *parse_public_key(key.public_key_setting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before verify_file opens the path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        Result<MinisignSignature> signature = parse_signature(c.signature);
        // Even the tampered signatures must parse; otherwise a case could pass without reaching
        // the check it is named for.
        ASSERT_TRUE(signature.ok()) << signature.error_text();
        Status verified = verify_file(public_key, *signature, path);
        if (c.error.empty())
            EXPECT_TRUE(verified.ok()) << verified.error_text();
        else
            EXPECT_EQ(verified.ok() ? "" : verified.error_text(), c.error);
    }

    // Same key id, another key: the signature does not verify.
    TestKey impostor = TestKey::generate(0x11);
    // Puts the genuine package back, so the refusal below comes from the key and does not depend
    // on which case ran last.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << package;
    EXPECT_FALSE(
        verify_file(public_key, *parse_signature(impostor.sign(package, true)), path).ok());
}

TEST(Minisign, RefusesMalformedKeysAndSignatures) {
    const TestKey key = TestKey::generate(0x33);
    // A key line of full length: 2 + 8 + 32 = 42 bytes before encoding. It lets the "no comment
    // line" case fail for its first line rather than for a short key.
    const std::string key_line = base64("Ed" + std::string(8, '\x33') + std::string(32, 'k'));
    // Each setting breaks a different layer: the outer base64, the comment line, the length of the
    // key line or its two algorithm letters. Dropping four base64 characters removes three whole
    // bytes, so that setting still decodes and has to be refused for its content.
    for (const std::string& setting : {
             std::string(""),
             std::string("not base64!"),
             key.public_key_setting().substr(4),
             base64("untrusted comment: only a comment\n"),
             base64("no comment line\n" + key_line + "\n"),
             base64("untrusted comment: short\n" + base64("Ed1234") + "\n"),
             base64("untrusted comment: wrong algorithm\n" +
                    base64("Xx" + std::string(8, '\x33') + std::string(32, 'k')) + "\n"),
         }) {
        Result<MinisignPublicKey> parsed = parse_public_key(setting);
        EXPECT_FALSE(parsed.ok()) << setting;
        // EXPECT_FALSE lets the test go on after a failure, so the text is read only when there is
        // an error.
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error_text(), "the update public key is malformed");
        }
    }
    EXPECT_TRUE(parse_public_key(key.public_key_setting()).ok());

    // Kept decoded, so that the cases below can damage the text inside and still hand over valid
    // outer base64.
    const std::string good = *decode_base64(key.sign("data", true));
    for (const std::string& setting : {
             std::string("%%%"),
             base64(good.substr(0, good.size() / 2)),
             base64("untrusted comment: x\n" + base64("ED1234") + "\ntrusted comment: t\n" +
                    base64(std::string(64, 'g')) + "\n"),
         }) {
        EXPECT_FALSE(parse_signature(setting).ok()) << setting;
    }
    std::string unknown = good;
    // The second line holds 2 + 8 + 64 = 74 bytes, which base64 writes as 100 characters. Changing
    // "ED" to "EX" keeps that length, so the algorithm is the one thing wrong with the signature.
    const std::string signature_line = good.substr(good.find('\n') + 1, 100);
    std::string raw = *decode_base64(signature_line);
    raw[1] = 'X';
    unknown.replace(unknown.find(signature_line), signature_line.size(), base64(raw));
    Result<MinisignSignature> parsed = parse_signature(base64(unknown));
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error_text(), "the update signature uses an unknown algorithm");
}

TEST(Minisign, DecodesStandardBase64Strictly) {
    EXPECT_EQ(*decode_base64("TWFu"), "Man");
    EXPECT_EQ(*decode_base64("TWE="), "Ma");
    EXPECT_EQ(*decode_base64("TQ=="), "M");
    // Among these are a length that is no multiple of four, padding before the last character, a
    // trailing newline, three padding characters and '-' from the URL-safe alphabet.
    for (const char* bad : {"", "TWF", "TW=u", "TWFu\n", "T===", "TWF-"})
        EXPECT_FALSE(decode_base64(bad).ok()) << bad;
}

}  // namespace
}  // namespace wf::updater
