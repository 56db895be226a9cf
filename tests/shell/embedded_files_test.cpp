/*
 * Exercises the embedded file table from lookup to decoded bytes. EmbeddedFiles finds an entry by
 * its exact path and decompresses it, and resolve_request sits on top, turning a request into a
 * table path and falling back to /index.html when nothing matches. The expected counts, paths and
 * texts come from the generated fixture table, so a change to the fixture has to be matched here.
 * The last tests leave the table aside and check the Brotli size rules, the reuse of large buffers
 * and the path form that table keys take.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/embedded/embedded_files.h"

namespace wf::generated {
extern const EmbeddedTable kFixtureTable;
}

namespace wf {
namespace {

std::string text_of(const DecodedBytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Hashes the decoded bytes and writes them in the form of a content security policy source, quotes
// included. The 32 digest bytes become 44 base64 characters plus a terminating NUL, which fits the
// 64 byte buffer and lets it be read as a C string.
std::string sha256_source(const DecodedBytes& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(data.data(), data.size(), digest);
    unsigned char base64[64] = {};
    EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(base64)) + "'";
}

TEST(EmbeddedFiles, EveryEntryIsFoundByItsExactPathOnly) {
    const EmbeddedFiles files(generated::kFixtureTable);
    ASSERT_EQ(files.list().size(), 10u);
    for (const EmbeddedEntry& entry : files.list()) {
        // The addresses are compared, so find has to answer the very entry that list() shows and
        // not an equal copy.
        EXPECT_EQ(files.find(entry.path), &entry) << entry.path;
        EXPECT_TRUE(files.get(entry.path).has_value()) << entry.path;
    }
    // Lookup does no tidying of its own: a missing slash, other letter case, a trailing slash, a
    // folder or a backslash all miss. Such forms are accepted only through resolve_request.
    for (const char* missing : {"", "/", "index.html", "/INDEX.html", "/index.html/", "/index.htm",
                                "/static", "/nothing.js", "/a\\b"})
        EXPECT_EQ(files.find(missing), nullptr) << missing;
}

TEST(EmbeddedFiles, RequestResolution) {
    const EmbeddedFiles files(generated::kFixtureTable);
    struct Case {
        const char* request;
        const char* served;
    };
    // A query or fragment is cut off, percent escapes are decoded, and backslashes and doubled
    // slashes become single slashes. A path without an entry of its own is tried with .html added,
    // so "/assets/" ends at /assets.html, while "/collections/single.txt" is served as it stands.
    // What still matches nothing gets /index.html, which is also where paths with "." or ".."
    // parts end up.
    const Case cases[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/assets/", "/assets.html"},
        {"/assets", "/assets.html"},
        {"/collections/single", "/collections/single.html"},
        {"/collections/single.txt", "/collections/single.txt"},
        {"/collections/single.txt?_rsc=1a2b", "/collections/single.txt"},
        {"/collections", "/index.html"},  // no collections.html in the fixture
        {"/unknown/route", "/index.html"},
        {"/icon2.png?ef7938d7c25d68d0", "/icon2.png"},
        {"/icon2.png#top", "/icon2.png"},
        {"/static/app%2Ejs", "/static/app.js"},
        {"/%2e%2e/x", "/index.html"},
        {"/../index.html", "/index.html"},
        {"/static/../assets.html", "/index.html"},  // ".." is never resolved
        {"/./assets.html", "/index.html"},
        {"a\\b", "/a/b"},
        {"/a%5Cb", "/a/b"},
        {"//a//b", "/a/b"},
        {"/404", "/404.html"},
    };
    for (const Case& c : cases) {
        std::optional<ServedFile> served = resolve_request(files, c.request);
        ASSERT_TRUE(served.has_value()) << c.request;
        EXPECT_EQ(served->path, c.served) << c.request;
        // Comparing the bytes as well catches an answer that names the right path but carries the
        // content of another entry.
        EXPECT_EQ(served->bytes, *files.get(c.served)) << c.request;
    }
    EXPECT_EQ(text_of(resolve_request(files, "/collections/single.txt")->bytes),
              "single payload\n");
}

TEST(EmbeddedFiles, ContentTypesFollowTheExtension) {
    const EmbeddedFiles files(generated::kFixtureTable);
    // The type depends on the extension alone; "/a/b" has none and gets the generic binary type.
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/static/app.js", "text/javascript"},
        {"/static/vendor.mjs", "text/javascript"},
        {"/static/style.css", "text/css"},
        {"/icon2.png", "image/png"},
        {"/collections/single.txt", "text/plain"},
        {"/a/b", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(files.find(path)->content_type, type) << path;
}

TEST(EmbeddedFiles, ScriptHashesMatchTheDecompressedScripts) {
    const EmbeddedFiles files(generated::kFixtureTable);
    // Hashes are collected in list() order and compared as whole vectors below, so script_hashes
    // has to keep that order too.
    std::vector<std::string> recomputed;
    for (const EmbeddedEntry& entry : files.list()) {
        const std::string_view path = entry.path;
        if (path.ends_with(".js") || path.ends_with(".mjs"))
            recomputed.push_back(sha256_source(*files.get(path)));
    }
    // Without this count, a fixture that lost its scripts would let two empty lists compare equal.
    ASSERT_EQ(recomputed.size(), 2u);
    EXPECT_EQ(files.script_hashes("/index.html"), recomputed);
    // 8 characters of opening quote and "sha256-", 44 of base64 and the closing quote make 53.
    for (const std::string& hash : recomputed) EXPECT_EQ(hash.size(), 53u);
}

TEST(EmbeddedFiles, CorruptOrTruncatedStreamCountsAsMissing) {
    // The entries are copied because the generated table is const. The copies still point at the
    // generated streams, so the changes below touch only pointers and sizes.
    std::vector<EmbeddedEntry> entries(
        generated::kFixtureTable.entries,
        generated::kFixtureTable.entries + generated::kFixtureTable.entry_count);
    const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13, 0x37};
    // These point into the vector, which must not grow or shrink while they are in use.
    EmbeddedEntry* assets = nullptr;
    EmbeddedEntry* single = nullptr;
    for (EmbeddedEntry& entry : entries) {
        if (entry.path == "/assets.html") assets = &entry;
        if (entry.path == "/collections/single.html") single = &entry;
    }
    ASSERT_TRUE(assets && single);
    assets->data = garbage;
    assets->size = sizeof garbage;
    single->size -= 2;  // cut short
    // The entry count is taken over from the fixture and stays right because the copy has the same
    // number of entries.
    EmbeddedTable table = generated::kFixtureTable;
    table.entries = entries.data();
    const EmbeddedFiles files(table);

    EXPECT_FALSE(files.get("/assets.html").has_value());
    EXPECT_FALSE(files.get("/collections/single.html").has_value());
    // With an intact stream "/assets" gives /assets.html. An entry that fails to decode is treated
    // like an absent one, so the request goes on to the fallback page.
    EXPECT_EQ(resolve_request(files, "/assets")->path, "/index.html");
    EXPECT_EQ(resolve_request(files, "/collections/single")->path, "/index.html");
}

TEST(EmbeddedFiles, StreamDecodesOnlyToItsRecordedSize) {
    // The lookup object is a temporary that is gone after this statement, so the entry has to live
    // in the table and not in the object.
    const EmbeddedEntry* index = EmbeddedFiles(generated::kFixtureTable).find("/index.html");
    ASSERT_NE(index, nullptr);
    const std::span<const unsigned char> stream(index->data, index->size);
    const std::optional<DecodedBytes> whole = brotli_decompress(stream, index->decoded_size);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), index->decoded_size);

    // The recorded size must be met exactly: one byte less leaves no room for the output, and one
    // byte more is not filled by the stream.
    EXPECT_FALSE(brotli_decompress(stream, index->decoded_size - 1).has_value());
    EXPECT_FALSE(brotli_decompress(stream, index->decoded_size + 1).has_value());
    // A complete stream followed by one extra byte is refused too, so the input has to be used up
    // to its end.
    std::vector<unsigned char> trailing(stream.begin(), stream.end());
    trailing.push_back(0);
    EXPECT_FALSE(brotli_decompress(trailing, index->decoded_size).has_value());
    EXPECT_FALSE(
        brotli_decompress(stream.first(stream.size() - 1), index->decoded_size).has_value());
}

TEST(EmbeddedFiles, LargeRoomsAreReusedButNeverShared) {
    constexpr size_t kLarge = 512 * 1024;
    // Only the address is kept for a later comparison; it is not read through once the first owner
    // is gone.
    const uint8_t* first_room = nullptr;
    {
        DecodedBytes first = DecodedBytes::with_size(kLarge);
        std::fill(first.data(), first.data() + first.size(), uint8_t{7});
        first_room = first.data();
    }
    // Released: the next large request gets that room, with its own size.
    DecodedBytes second = DecodedBytes::with_size(kLarge / 2);
    // The room was made for 512 KiB and now serves a request for 256 KiB, so size() must report
    // what was asked for and not what the room can hold.
    EXPECT_EQ(second.data(), first_room);
    EXPECT_EQ(second.size(), kLarge / 2);
    // Rooms in use are never handed out again, however many are in flight.
    DecodedBytes third = DecodedBytes::with_size(kLarge);
    DecodedBytes fourth = DecodedBytes::with_size(kLarge);
    EXPECT_NE(third.data(), second.data());
    EXPECT_NE(fourth.data(), second.data());
    EXPECT_NE(fourth.data(), third.data());
    // A moved-from owner holds nothing and gives nothing back twice.
    DecodedBytes moved = std::move(third);
    EXPECT_EQ(third.size(), 0u);
    EXPECT_EQ(moved.size(), kLarge);
}

TEST(EmbeddedFiles, TablePathForm) {
    // A leading slash is added, backslashes turn into slashes and a trailing slash is dropped,
    // while ".." stays in place as an ordinary part.
    EXPECT_EQ(to_table_path("index.html"), "/index.html");
    EXPECT_EQ(to_table_path("a\\b/c"), "/a/b/c");
    EXPECT_EQ(to_table_path("a/b/"), "/a/b");
    EXPECT_EQ(to_table_path("a/../b"), "/a/../b");
}

}  // namespace
}  // namespace wf
