/*
 * Builds small archives on disk, extracts them with extract_zip and checks the returned file list,
 * the error text and what is left in the destination folder. The ExtractZip fixture holds the
 * archive path and the destination, and its extract() writes the archive anew and runs the
 * extraction over whatever the destination already contains. A large part of the tests is about
 * order: entries may be written on several threads, yet the list, the reported error and the
 * remaining files must look as if they had been handled one by one.
 */
#include "library/archive/extract_zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "library/archive/validate_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::build_zip;
using test::read_file;
using test::TempFolder;
using test::write_file;
using test::ZipEncryption;
using test::ZipFixtureEntry;
using test::ZipMethod;

// The seed is fixed, so equal sizes give equal bytes, and a shorter result is the beginning of a
// longer one. Tests that need entries to differ have to append something of their own.
std::string mixed_content(size_t size) {
    std::mt19937 random(7);
    std::string data;
    data.reserve(size);
    while (data.size() < size) {
        // Runs of text and of noise, so every method has work in both modes.
        const std::string text = "texture row " + std::to_string(data.size()) + "\n";
        data += text;
        for (int i = 0; i < 64 && data.size() < size; ++i) data += static_cast<char>(random());
    }
    // The last text row can run past the requested size, so the surplus is cut off here.
    data.resize(size);
    return data;
}

// Incompressible, as pictures already compressed are: deflate and Zstandard store it raw.
std::string random_bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

// Every test gets its own temporary folder. Tests may change destination_ before calling
// extract(), and at() follows that change.
class ExtractZip : public ::testing::Test {
protected:
    // Nothing is cleared first, so files from an earlier call in the same test stay in the
    // destination. Tests that check for missing files remove the destination themselves.
    Result<std::vector<AssetContent>> extract(const std::vector<ZipFixtureEntry>& entries) {
        write_file(archive_, build_zip(entries));
        return extract_zip(archive_, destination_);
    }
    std::string at(const std::string& relative) const { return destination_ + "/" + relative; }

    // Has to be declared before the two paths, because members are initialised in declaration
    // order and both initialisers use it.
    TempFolder temp_;
    std::string archive_ = temp_ / "asset.zip";
    // With two folders above Oak, an entry called ../escape.txt would land in lib/materials, still
    // inside the temporary folder, where a test can look for it.
    std::string destination_ = temp_ / "lib/materials/Oak";
};

// The sizes are a few bytes off a power of two or a multiple of one, so the last piece of a copy
// is a partial one. From the second method on, the files of the previous round are still there and
// are written over.
TEST_F(ExtractZip, EveryMethodRoundTripsItsBytes) {
    // Entries of every kind of cost: decoded whole on other threads, or streamed (raw blocks,
    // long matches) on the walking one.
    const std::string large = mixed_content(3 * 1024 * 1024 + 17);
    const std::string photo = random_bytes(1024 * 1024 + 5, 11);
    const std::string rows(2 * 1024 * 1024 + 3, 'r');
    for (ZipMethod method :
         {ZipMethod::Store, ZipMethod::Deflate, ZipMethod::Bzip2, ZipMethod::Zstd}) {
        SCOPED_TRACE(static_cast<int>(method));
        auto result = extract({{.name = "empty.bin", .data = "", .method = method},
                               {.name = "notes.txt", .data = "plain text\n", .method = method},
                               {.name = "maps/large.bin", .data = large, .method = method},
                               {.name = "maps/photo.png", .data = photo, .method = method},
                               {.name = "maps/rows.tga", .data = rows, .method = method}});
        // Stops the test on failure, since the list is read through the result further down.
        ASSERT_TRUE(result.ok()) << result.error_text();
        EXPECT_EQ(read_file(at("empty.bin")), "");
        EXPECT_EQ(read_file(at("notes.txt")), "plain text\n");
        EXPECT_EQ(read_file(at("maps/large.bin")), large);
        EXPECT_EQ(read_file(at("maps/photo.png")), photo);
        EXPECT_EQ(read_file(at("maps/rows.tga")), rows);
        // The empty file is listed like the others.
        EXPECT_EQ(result->size(), 5u);
    }
}

// Six entries give five list items: docs/ is created on disk but not listed. The folder maps has
// no entry of its own and comes from the path of the file inside it.
TEST_F(ExtractZip, ListsFilesInDirectoryOrderWithTheirExtensions) {
    auto result = extract({{.name = "maps/wood.png", .data = "png"},
                           {.name = "README", .data = "r"},
                           {.name = "docs/", .data = ""},
                           {.name = ".hidden", .data = "h"},
                           {.name = "model.tar.gz", .data = "gz"},
                           {.name = "Photo.JPG", .data = "jpg"}});
    ASSERT_TRUE(result.ok()) << result.error_text();
    const std::vector<AssetContent> expected{
        {at("maps/wood.png"), "png"}, {at("README"), ""},       {at(".hidden"), ""},
        {at("model.tar.gz"), "gz"},   {at("Photo.JPG"), "JPG"},
    };
    EXPECT_EQ(*result, expected);
    EXPECT_TRUE(fs::is_directory(at("docs")));
    EXPECT_TRUE(fs::is_directory(at("maps")));
}

// A folder entry may come before or after the files inside it, so making a folder that already
// exists must not count as an error.
TEST_F(ExtractZip, FolderEntriesOnlyGiveAnEmptyListInAnyOrder) {
    auto before = extract({{.name = "a/", .data = ""},
                           {.name = "a/b/", .data = ""},
                           {.name = "a/b/c.txt", .data = "c"}});
    ASSERT_TRUE(before.ok()) << before.error_text();
    // A separate folder is needed for the reverse order, because the first extraction has already
    // made a and a/b in the usual destination.
    TempFolder other;
    write_file(other / "x.zip", build_zip({{.name = "a/b/c.txt", .data = "c"},
                                           {.name = "a/b/", .data = ""},
                                           {.name = "a/", .data = ""}}));
    auto after = extract_zip(other / "x.zip", other / "dest");
    ASSERT_TRUE(after.ok()) << after.error_text();
    EXPECT_EQ(read_file(other / "dest/a/b/c.txt"), "c");

    auto folders = extract({{.name = "x/", .data = ""}, {.name = "x/y/", .data = ""}});
    ASSERT_TRUE(folders.ok());
    // Success with an empty list, although x and x/y now exist on disk.
    EXPECT_TRUE(folders->empty());
    EXPECT_TRUE(fs::is_directory(at("x/y")));
}

// The second content is shorter on purpose: written over the first without cutting the file, it
// would leave "second longer" instead of "second".
TEST_F(ExtractZip, DuplicateNamesAreWrittenAndListedTwice) {
    auto result =
        extract({{.name = "a.txt", .data = "first, longer"}, {.name = "a.txt", .data = "second"}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->size(), 2u);
    EXPECT_EQ(read_file(at("a.txt")), "second");
}

// The listed path has to be the destination plus the name, without a double slash, because callers
// get this string as it is.
TEST_F(ExtractZip, DestinationEndingWithSlashGetsNoSecondSeparator) {
    destination_ += "/";
    auto result = extract({{.name = "a.txt", .data = "a"}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->at(0).file_path, destination_ + "a.txt");
}

// Byte 82 is é in code page 437, which is C3 A9 in UTF-8, so the unflagged name changes its bytes
// on disk. The flagged name already holds C3 A9 and keeps it.
TEST_F(ExtractZip, NamesAreCodePage437UnlessFlaggedUtf8) {
    auto result = extract({{.name = "caf\x82.txt", .data = "cp437"},
                           {.name = "caf\xc3\xa9-utf8.txt", .data = "utf8", .utf8_flag = true}});
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(read_file(at("caf\xc3\xa9.txt")), "cp437");
    EXPECT_EQ(read_file(at("caf\xc3\xa9-utf8.txt")), "utf8");
}

ZipFixtureEntry flagged_utf8(std::string name, std::string data) {
    return {.name = std::move(name), .data = std::move(data), .utf8_flag = true};
}

// libzip refuses the whole archive at open for a name flagged UTF-8 whose bytes are not UTF-8 in
// form, and so does the extraction: two such names, or one beside the name its repair would give,
// never become one file.
TEST_F(ExtractZip, ANameFlaggedUtf8ThatIsNotUtf8InFormFailsTheArchive) {
    struct Case {
        std::string label;
        std::vector<ZipFixtureEntry> entries;
    };
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. Repairing the lone byte FF
    // would give the same name, so that pair would end up as one file. In the last case a good
    // Unicode path field does not rescue a bad flagged name.
    const std::vector<Case> cases{
        {"a lone continuation byte, after good entries",
         {flagged_utf8("good.txt", "g"),
          {.name = "caf\x82.txt", .data = "cp437"},
          flagged_utf8("maps/pl\x80in.png", "bad")}},
        {"a byte that starts no sequence (F8-FF)", {flagged_utf8("\xf8.txt", "bad")}},
        {"a sequence cut short by the name's end", {flagged_utf8("caf\xc3", "bad")}},
        {"a sequence cut short by an ASCII byte", {flagged_utf8("\xe2\x82.txt", "bad")}},
        {"a four-byte sequence missing its last byte", {flagged_utf8("\xf0\x9f\x98.png", "bad")}},
        {"a control character", {flagged_utf8("a\x01.txt", "bad")}},
        {"two bad names that repair to the same",
         {flagged_utf8("\xff.txt", "first"), flagged_utf8("\xfe.txt", "second")}},
        {"a bad name beside the name its repair gives",
         {flagged_utf8("\xef\xbf\xbd.txt", "first"), flagged_utf8("\xff.txt", "second")}},
        {"a bad name with a Unicode path field that holds a good one",
         {{.name = "\xff.txt", .data = "bad", .utf8_flag = true, .unicode_path = "good.txt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Needed for the last check of the loop, which expects that no destination folder exists
        // after the refusal.
        fs::remove_all(destination_);
        write_file(archive_, build_zip(c.entries));
        const Status checked = validate_zip(archive_);
        // The ternary turns an unexpected success into the text "passed", so a failure shows which
        // way it went. validate_zip puts its own sentence before the reader's text, while
        // extract_zip returns that text alone.
        EXPECT_EQ(checked.ok() ? "passed" : checked.error_text(),
                  "Failed to read file as a ZIP archive: Zip archive inconsistent");
        auto result = extract_zip(archive_, destination_);
        EXPECT_EQ(result.ok() ? "extracted" : result.error_text(), "Zip archive inconsistent");
        // Even the case with good entries before the bad one leaves nothing, since the refusal
        // comes before any entry is written.
        EXPECT_FALSE(fs::exists(destination_));
    }
}

// What libzip reads of a flagged name without being UTF-8 (overlongs, surrogates, values past
// U+10FFFF), and of the UTF-8 name of a Unicode path field, has each ill-formed byte replaced
// with U+FFFD; unflagged, the same bytes are CP437.
TEST_F(ExtractZip, IllFormedSequencesOfNamesThatLibzipReadsBecomeReplacementCharacters) {
    // Replacement goes byte by byte, not once per sequence. C0 AF, an overlong slash, becomes two
    // of these and does not split the name into folders; ED A0 80, a surrogate, becomes three; F4
    // 90 80 80, which would be U+110000, becomes four.
    const std::string fffd = "\xef\xbf\xbd";
    auto result = extract({flagged_utf8("over\xc0\xaflong.txt", "1"),
                           flagged_utf8("\xed\xa0\x80.png", "2"),
                           flagged_utf8("maps/\xf4\x90\x80\x80.png", "3"),
                           flagged_utf8("\xf7\xbf\xbf\xbf.txt", "4"),
                           {.name = "pl\x80in.txt", .data = "5"},
                           {.name = "a.txt", .data = "6", .unicode_path = "caf\xc3\xa9.txt"},
                           {.name = "b.txt", .data = "7", .unicode_path = "ov\xc0\xaf.txt"}});
    ASSERT_TRUE(result.ok()) << result.error_text();
    // The unflagged byte 80 is Ç in code page 437, hence C3 87. The last two names come from the
    // Unicode path field, which takes the place of a.txt and b.txt.
    const std::vector<std::string> names{"over" + fffd + fffd + "long.txt",
                                         fffd + fffd + fffd + ".png",
                                         "maps/" + fffd + fffd + fffd + fffd + ".png",
                                         fffd + fffd + fffd + fffd + ".txt",
                                         "pl\xc3\x87in.txt",
                                         "caf\xc3\xa9.txt",
                                         "ov" + fffd + fffd + ".txt"};
    // The loop below indexes the result by the positions of the names, so a shorter list has to
    // stop the test here.
    ASSERT_EQ(result->size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(result->at(i).file_path, at(names[i]));
        // Each entry holds its own number, counted from 1, so the content shows that a file came
        // from the right entry and not just that the name exists.
        EXPECT_EQ(read_file(at(names[i])), std::to_string(i + 1));
    }
}

// The backslash is gone from the listed path as well as from the disk.
TEST_F(ExtractZip, BackslashSeparatedNamesBecomeFolders) {
    auto result = extract({{.name = "maps\\wood.png", .data = "w"}});
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(read_file(at("maps/wood.png")), "w");
    EXPECT_EQ(result->at(0).file_path, at("maps/wood.png"));
}

struct FailingEntry {
    std::string label;
    ZipFixtureEntry entry;
    // Compared in full, so the wording is part of what callers can rely on.
    std::string error;
    // Data found bad while being written: the bytes read before the check failed stay.
    bool bad_data = false;
};

// Each case puts one failing entry between two good ones. Entries refused for their password or
// method leave no file, because that is known before any data is written, while a wrong checksum
// shows only after the data has been decoded.
TEST_F(ExtractZip, AFailingEntryStopsTheExtractionAfterTheEarlierOnes) {
    const std::string data = mixed_content(200000);
    // Noise is used beside the mixed content because the compressors store it raw, which can take
    // another route through the extraction than coded blocks do.
    const std::string raw = random_bytes(300000, 5);
    const std::vector<FailingEntry> cases{
        {"deflate crc, raw blocks",
         {.name = "bad.bin", .data = raw, .method = ZipMethod::Deflate, .wrong_crc = true},
         "CRC error",
         true},
        {"zstd crc, raw blocks",
         {.name = "bad.bin", .data = raw, .method = ZipMethod::Zstd, .wrong_crc = true},
         "CRC error",
         true},
        {"deflate crc",
         {.name = "bad.bin", .data = data, .method = ZipMethod::Deflate, .wrong_crc = true},
         "CRC error",
         true},
        {"bzip2 crc",
         {.name = "bad.bin", .data = data, .method = ZipMethod::Bzip2, .wrong_crc = true},
         "CRC error",
         true},
        {"zstd crc",
         {.name = "bad.bin", .data = data, .method = ZipMethod::Zstd, .wrong_crc = true},
         "CRC error",
         true},
        {"stored crc",
         {.name = "bad.bin", .data = data, .method = ZipMethod::Store, .wrong_crc = true},
         "CRC error",
         true},
        {"traditional",
         {.name = "bad.bin", .data = data, .encryption = ZipEncryption::Traditional},
         "No password provided"},
        {"aes",
         {.name = "bad.bin", .data = data, .encryption = ZipEncryption::Aes},
         "No password provided"},
        {"aes zstd",
         {.name = "bad.bin",
          .data = data,
          .method = ZipMethod::Zstd,
          .encryption = ZipEncryption::Aes},
         "No password provided"},
        {"lzma",
         {.name = "bad.bin", .data = data, .method = ZipMethod::Lzma},
         "Compression method not supported"},
        // Both refusals apply; the password's is answered first.
        {"traditional lzma",
         {.name = "bad.bin",
          .data = data,
          .method = ZipMethod::Lzma,
          .encryption = ZipEncryption::Traditional},
         "No password provided"},
        {"aes lzma",
         {.name = "bad.bin",
          .data = data,
          .method = ZipMethod::Lzma,
          .encryption = ZipEncryption::Aes},
         "No password provided"},
    };
    for (const FailingEntry& failing : cases) {
        SCOPED_TRACE(failing.label);
        // Without this, bad.bin from a checksum case would still be there when a later case
        // expects it to be missing.
        fs::remove_all(destination_);
        auto result = extract({{.name = "first.txt", .data = "kept"},
                               failing.entry,
                               {.name = "after.txt", .data = "never"}});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), failing.error);
        EXPECT_EQ(read_file(at("first.txt")), "kept");
        // Only the recorded checksum is wrong in these cases and the data itself is intact, so the
        // file left behind holds all of the entry's bytes.
        if (failing.bad_data)
            EXPECT_EQ(read_file(at("bad.bin")), failing.entry.data);
        else
            EXPECT_FALSE(fs::exists(at("bad.bin")));
        EXPECT_FALSE(fs::exists(at("after.txt")));
    }
}

// Reporting whichever error comes up first would give the answer for the escaping name. The result
// has to wait until every entry before a failure is known to be good.
TEST_F(ExtractZip, TheFirstFailingEntryInDirectoryOrderIsReported) {
    // A slow entry with bad data early, many quick ones, then an entry refused at once: written
    // in parallel, the refusal is seen first, yet entry by entry the bad data comes first.
    std::vector<ZipFixtureEntry> entries{{.name = "slow.bin",
                                          .data = mixed_content(2 * 1024 * 1024),
                                          .method = ZipMethod::Bzip2,
                                          .wrong_crc = true}};
    for (int i = 0; i < 64; ++i)
        entries.push_back({.name = "maps/m" + std::to_string(i) + ".txt", .data = "texel"});
    entries.push_back({.name = "../escape.txt", .data = "x"});
    auto result = extract(entries);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "CRC error");
    // The destination is lib/materials/Oak, so this is where ../escape.txt would have gone.
    EXPECT_FALSE(fs::exists(temp_ / "lib/materials/escape.txt"));
}

// Everything below the destination: "path" for files, "path/" for folders.
std::vector<std::string> tree_of(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        paths.push_back(entry.is_directory() ? relative + "/" : relative);
    }
    // Directory iteration has no defined order, so the paths are sorted to compare with a fixed
    // list. A folder with its slash sorts directly before its contents.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(ExtractZip, NothingOfTheEntriesAfterAFailingOneStays) {
    // The failing entry goes to another thread while the walk goes on opening, making and
    // writing the later entries' targets, small and large, in new folders and over a file that
    // was there before.
    const std::string bad = mixed_content(2 * 1024 * 1024);
    std::vector<ZipFixtureEntry> entries{
        {.name = "first.txt", .data = "kept"},
        {.name = "maps/bad.bin", .data = bad, .method = ZipMethod::Bzip2, .wrong_crc = true}};
    // Adds 80 entries in five folders, later0 to later4. The large ones alternate between stored
    // and Zstandard, so both kinds of writing can be under way when the failure is found.
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "later" + std::to_string(i % 5) + "/";
        entries.push_back({.name = folder + "small" + std::to_string(i) + ".txt", .data = "s"});
        entries.push_back({.name = folder + "large" + std::to_string(i) + ".bin",
                           .data = mixed_content(300000),
                           .method = i % 2 ? ZipMethod::Zstd : ZipMethod::Store});
    }
    entries.push_back({.name = "old/existing.txt", .data = "new"});
    // Made before the extraction, so this folder and its file belong to the user and have to
    // survive the clean-up that removes the later folders.
    fs::create_directories(at("old"));
    write_file(at("old/existing.txt"), "old");

    auto result = extract(entries);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "CRC error");
    // No path starting with "later" may appear, not even an empty folder. The failing file itself
    // stays, as it does when entries are handled one at a time.
    const std::vector<std::string> expected{"first.txt", "maps/", "maps/bad.bin", "old/",
                                            "old/existing.txt"};
    EXPECT_EQ(tree_of(destination_), expected);
    EXPECT_EQ(read_file(at("first.txt")), "kept");
    EXPECT_EQ(read_file(at("maps/bad.bin")), bad);
    // The old content must still be there, so an existing file cannot be emptied or overwritten
    // for good while an earlier entry may still fail.
    EXPECT_EQ(read_file(at("old/existing.txt")), "old");
}

TEST_F(ExtractZip, ManyEntriesOfEveryMethodLandWhole) {
    // More entries than threads, of mixed sizes and methods, with names repeated: each file ends
    // with the bytes of its last entry, and the list keeps directory order.
    std::vector<ZipFixtureEntry> entries;
    std::vector<AssetContent> expected;
    const ZipMethod methods[] = {ZipMethod::Store, ZipMethod::Deflate, ZipMethod::Bzip2,
                                 ZipMethod::Zstd};
    // Only 16 different names arise, since i % 16 also settles i % 4, so each name is used three
    // times: by i, i + 16 and i + 32.
    for (int i = 0; i < 48; ++i) {
        const std::string name = "part" + std::to_string(i % 4) + "/file" + std::to_string(i % 16);
        // Most large enough to go to other threads, some written by the walking one.
        const size_t size = (i % 3 == 0 ? 1 : 300000) + static_cast<size_t>(i * 7919 % 300000);
        // The number at the end makes the contents differ, which mixed_content alone would not do
        // beyond its length.
        entries.push_back({.name = name + ".bin",
                           .data = mixed_content(size) + std::to_string(i),
                           .method = methods[i % 4]});
        // Repeated names are expected once per entry, giving 48 items.
        expected.push_back({at(name + ".bin"), "bin"});
    }
    auto result = extract(entries);
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, expected);
    // The last 16 entries, 32 to 47, hold each name exactly once and are its final writers, so
    // their data is what the files must contain.
    for (size_t i = entries.size() - 16; i < entries.size(); ++i)
        EXPECT_EQ(read_file(at(entries[i].name)), entries[i].data) << entries[i].name;
}

// Damaged data may break the decoder or still decode to wrong bytes that only the checksum
// catches, so either text is accepted.
TEST_F(ExtractZip, CorruptZstdDataIsAReadError) {
    std::string archive =
        build_zip({{.name = "z.bin", .data = mixed_content(100000), .method = ZipMethod::Zstd}});
    // Damage the compressed bytes just past the local header and name.
    archive[30 + 5 + 40] ^= 0x7f;
    // A local header has 30 fixed bytes and the name z.bin adds 5, so the two changed bytes are at
    // offsets 75 and 76, some 40 bytes into what follows the name.
    archive[30 + 5 + 41] ^= 0x3c;
    write_file(archive_, archive);
    auto result = extract_zip(archive_, destination_);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text() == "Compressed data invalid" ||
                result.error_text() == "CRC error")
        << result.error_text();
}

TEST_F(ExtractZip, UnusableTargetsAreRefused) {
    fs::create_directories(at("folder.txt"));
    write_file(at("readonly.txt"), "old");
    // The file is read-only but its folder is writable. Deleting and recreating the file would
    // therefore succeed, and the expected refusal shows that the existing file itself is opened
    // for writing.
    fs::permissions(at("readonly.txt"), fs::perms::owner_read);
    // Root may write despite the permission bits, so this part would not fail as expected and is
    // skipped.
    if (::geteuid() != 0) {
        auto readonly = extract({{.name = "readonly.txt", .data = "new"}});
        ASSERT_FALSE(readonly.ok());
        EXPECT_EQ(readonly.error_text(), "File cannot be extracted to destination file path");
        EXPECT_EQ(read_file(at("readonly.txt")), "old");
    }
    // Here the target path is an existing folder, which cannot be opened as a file for writing. It
    // gives the same text as the read-only file.
    auto folder = extract({{.name = "folder.txt", .data = "x"}});
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error_text(), "File cannot be extracted to destination file path");
}

// Errors from opening the file carry the system's text and number, while content that is not an
// archive gets the reader's text.
TEST_F(ExtractZip, ArchiveErrorsComeFromTheFileAndTheReader) {
    auto missing = extract_zip(temp_ / "missing.zip", destination_);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error_text(), "No such file or directory (os error 2)");
    // The length of 2 keeps the NUL in the string. Nothing has been written at archive_ yet, so a
    // path cut off at the NUL would give error 2, and error 22 shows that the NUL itself is
    // refused.
    const auto with_nul = extract_zip(archive_ + std::string("\0x", 2), destination_);
    EXPECT_EQ(with_nul.error_text(), "Invalid argument (os error 22)");
    write_file(archive_, "not a zip");
    auto not_zip = extract_zip(archive_, destination_);
    ASSERT_FALSE(not_zip.ok());
    EXPECT_EQ(not_zip.error_text(), "Not a zip archive");
}

}  // namespace
}  // namespace wf
