/*
 * Checks the reading and verifying of minisign keys and signatures for update packages. Settings
 * are base64 of a whole minisign file: parse_public_key and parse_signature unpack them, and
 * verify_file holds a file on disk against the result. TestKey makes real keys and signatures,
 * which the tests then damage one part at a time, mostly looking for the precise error text. The
 * rest covers the length limits, the file name in the trusted comment and strict base64.
 */
#include "shell/plugins/updater/minisign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "shell/plugins/updater/test_signing.h"
#include "support/temp_folder.h"

namespace wf::updater {
namespace {

using test::base64;
using test::TestKey;

// Unpacks the setting, flips the lowest bit of the first byte after the prefix and packs it again,
// so the base64 stays valid and only the content is changed. The prefix must occur in the file. A
// caller looking for the trusted comment has to start it with a newline, because "untrusted
// comment: " contains the same words.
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
    flipped_package[4] ^= 0x40;
    // Read in several pieces by the streamed digest; a change in the last piece must count.
    const std::string large(3 * 1024 * 1024 + 17, 'L');
    std::string flipped_large = large;
    // The third byte from the end lies in the 17 bytes beyond 3 MiB, so a digest that left out the
    // remainder would miss the change.
    flipped_large[large.size() - 3] ^= 1;

    struct Case {
        const char* name;
        std::string signature;
        std::string file;
        std::string error;  // empty: verifies
    };
    // The flag given to sign chooses between the two kinds of signature: false signs the file
    // itself ("Ed"), true signs its BLAKE2b digest ("ED"). The trusted comment is covered
    // separately, so changing it leaves the package intact and gives an error of its own. A
    // foreign key is recognised by its id and reported as such rather than as a damaged package.
    const Case cases[] = {
        {"Ed over the file", key.sign(package, false), package, ""},
        {"ED over the BLAKE2b digest", key.sign(package, true), package, ""},
        {"flipped package byte (ED)", key.sign(package, true), flipped_package,
         "the update package does not match its signature"},
        {"flipped package byte (Ed)", key.sign(package, false), flipped_package,
         "the update package does not match its signature"},
        {"truncated package", key.sign(package, true), package.substr(0, 10),
         "the update package does not match its signature"},
        {"ED over a file of several pieces", key.sign(large, true), large, ""},
        {"flipped byte in the last piece (ED)", key.sign(large, true), flipped_large,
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
        // Truncating matters because all cases share one path: the short package must not keep the
        // tail of the large one. The temporary stream closes at the end of the statement, so the
        // content is on file before verify_file reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        Result<MinisignSignature> signature = parse_signature(c.signature);
        ASSERT_TRUE(signature.ok()) << signature.error_text();
        Status verified = verify_file(public_key, *signature, path);
        if (c.error.empty())
            EXPECT_TRUE(verified.ok()) << verified.error_text();
        else
            EXPECT_EQ(verified.ok() ? "" : verified.error_text(), c.error);
    }

    // Same key id, another key: the signature does not verify.
    TestKey impostor = TestKey::generate(0x11);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << package;
    // The ids agree here, so the refusal has to come from the signature check itself and not from
    // comparing ids.
    EXPECT_FALSE(
        verify_file(public_key, *parse_signature(impostor.sign(package, true)), path).ok());
}

TEST(Minisign, RefusesMalformedKeysAndSignatures) {
    const TestKey key = TestKey::generate(0x33);
    // A well-formed key line: 2 bytes of algorithm, 8 of key id and 32 of key. The case that uses
    // it is therefore wrong only in its missing comment line.
    const std::string key_line = base64("Ed" + std::string(8, '\x33') + std::string(32, 'k'));
    // Each setting breaks at another stage: no content, bad base64, a damaged comment prefix, no
    // key line, no proper comment, too few bytes, or an unknown algorithm. Dropping four base64
    // characters takes off exactly three bytes, so what is left still decodes.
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
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error_text(), "the update public key is malformed");
        }
    }
    // The same key parses when left alone, so the refusals above come from the damage.
    EXPECT_TRUE(parse_public_key(key.public_key_setting()).ok());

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
    // The second line holds 2 bytes of algorithm, 8 of key id and 64 of signature. These 74 bytes
    // make exactly 100 base64 characters, hence the length.
    const std::string signature_line = good.substr(good.find('\n') + 1, 100);
    std::string raw = *decode_base64(signature_line);
    // Changes the second letter of the algorithm, so "ED" becomes "EX" while the length and
    // everything after it stay the same.
    raw[1] = 'X';
    unknown.replace(unknown.find(signature_line), signature_line.size(), base64(raw));
    Result<MinisignSignature> parsed = parse_signature(base64(unknown));
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error_text(), "the update signature uses an unknown algorithm");
}

// The signature file of `key.sign(...)` with its untrusted comment line replaced.
std::string with_untrusted_comment(const std::string& setting, const std::string& line) {
    std::string file = *decode_base64(setting);
    // Replaces up to but not including the first newline, so the lines after it are kept.
    file.replace(0, file.find('\n'), line);
    return base64(file);
}

TEST(Minisign, RefusesCommentLinesLongerThanMinisignAllows) {
    const TestKey key = TestKey::generate(0x44);
    const std::string signed_data = key.sign("data", true);
    // "untrusted comment: " is 19 characters long, so the whole line comes to exactly the limit,
    // which is still allowed.
    const std::string longest =
        "untrusted comment: " + std::string(kMaxUntrustedCommentLine - 19, 'c');
    EXPECT_TRUE(parse_signature(with_untrusted_comment(signed_data, longest)).ok());
    // The first length is one over the limit, the second far beyond it. The prefix is taken off
    // again so that each is the length of the full line.
    for (size_t length : {longest.size() + 1, size_t{10000}}) {
        Result<MinisignSignature> parsed = parse_signature(with_untrusted_comment(
            signed_data, "untrusted comment: " + std::string(length - 19, 'c')));
        ASSERT_FALSE(parsed.ok()) << length;
        EXPECT_EQ(parsed.error_text(), "the untrusted comment of the update signature is too long");
    }
    Result<MinisignPublicKey> long_key = parse_public_key(with_untrusted_comment(
        key.public_key_setting(), "untrusted comment: " + std::string(10000, 'c')));
    ASSERT_FALSE(long_key.ok());
    EXPECT_EQ(long_key.error_text(), "the untrusted comment of the update public key is too long");

    // The prefix "trusted comment: " takes 17 characters, which again puts the line right at its
    // limit; the single "t" added below goes over it. These comments are signed properly, so only
    // their length can be the objection.
    const std::string trusted_line_room = std::string(kMaxTrustedCommentLine - 17, 't');
    EXPECT_TRUE(parse_signature(key.sign("data", true, trusted_line_room)).ok());
    Result<MinisignSignature> long_trusted =
        parse_signature(key.sign("data", true, trusted_line_room + "t"));
    ASSERT_FALSE(long_trusted.ok());
    EXPECT_EQ(long_trusted.error_text(), "the trusted comment of the update signature is too long");
}

TEST(Minisign, ReadsTheSignedFileNameFromTheTrustedComment) {
    // Fields are separated by tabs, and the name is the rest of a field that starts with "file:",
    // so it may contain spaces. The first such field wins. In "signed by the release team; file:x"
    // the word stands inside a field and does not count.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"timestamp:1700000000\tfile:wrenfold-1.4.0-linux-x86_64.tar.gz\thashed",
         "wrenfold-1.4.0-linux-x86_64.tar.gz"},
        {"timestamp:1700000000\tfile:a b.tar.gz", "a b.tar.gz"},
        {"file:first\tfile:second", "first"},
        {"timestamp:1700000000", std::nullopt},
        {"signed by the release team; file:x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [comment, name] : cases) EXPECT_EQ(signed_file_name(comment), name) << comment;
}

TEST(Minisign, RefusesALegacySignedFileTooLargeToReadWhole) {
    wf::test::TempFolder folder;
    const TestKey key = TestKey::generate(0x55);
    const std::filesystem::path path = folder / "package.tar.gz";
    std::ofstream(path, std::ios::binary) << "x";
    // Sparse: no disk space and no time spent on the size.
    std::filesystem::resize_file(path, kMaxLegacySignedFile + 1);
    // The "Ed" form signs the file's own bytes, so they are needed in one piece, while the digest
    // of the "ED" form can be built up in parts. The grown file would not match this signature
    // either, which is why the error text is checked and not just the failure.
    Status verified = verify_file(*parse_public_key(key.public_key_setting()),
                                  *parse_signature(key.sign("x", false)), path);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error_text(),
              "the update package is larger than the 128 MiB that a legacy (\"Ed\") signature may "
              "cover");
}

TEST(Minisign, DecodesStandardBase64Strictly) {
    // Three, two and one byte show the three endings: no padding, "=" and "==".
    EXPECT_EQ(*decode_base64("TWFu"), "Man");
    EXPECT_EQ(*decode_base64("TWE="), "Ma");
    EXPECT_EQ(*decode_base64("TQ=="), "M");
    // Refused are empty text, missing padding, padding in the middle, a trailing newline, too much
    // padding, and "-", which belongs to the URL alphabet.
    for (const char* bad : {"", "TWF", "TW=u", "TWFu\n", "T===", "TWF-"})
        EXPECT_FALSE(decode_base64(bad).ok()) << bad;
}

}  // namespace
}  // namespace wf::updater
