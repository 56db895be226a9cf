// Archives built to make an extraction write far more than they hold: entries sharing their data
// (the overlapping-entry bomb) and entries whose data runs past the size they declare.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "library/archive/extract_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::build_zip;
using test::read_file;
using test::TempFolder;
using test::write_file;
using test::ZipFixtureEntry;
using test::ZipMethod;

// The fixed part of a central directory record, before its name. A search that resumes this far on
// cannot find the same record again.
constexpr size_t kCentralHeaderSize = 46;

// Little-endian, built from the highest byte down: 78 56 34 12 reads as 0x12345678. The cast to
// uint8_t keeps a char of 0x80 or more from being sign-extended over the other bytes.
uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Overwrites four bytes in place, lowest first, so the archive keeps its length and its other
// offsets stay true.
void put32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Offsets of the central directory records, in order.
std::vector<size_t> central_records(const std::string& zip) {
    std::vector<size_t> records;
    // A plain search for the signature, so no entry's name or data may contain these four bytes. A
    // quoted local header does no harm, as its signature ends in 03 04.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
         at = zip.find("PK\x01\x02", at + kCentralHeaderSize))
        records.push_back(at);
    return records;
}

// Both headers of entry `index` claim `size` decoded bytes.
void declare_size(std::string& zip, size_t index, uint32_t size) {
    // An index past the last record throws here instead of patching unrelated bytes.
    const size_t central = central_records(zip).at(index);
    // The decoded size is at 24 in the central record and at 22 in the local header, which the
    // record's offset field at 42 leads to. Stored size and CRC stay as built.
    put32(zip, central + 24, size);
    put32(zip, get32(zip, central + 42) + 22, size);
}

// The bomb's shape: `copies` central records, all naming the local header of the first entry.
std::string shared_data_zip(const std::string& data, int copies) {
    std::vector<ZipFixtureEntry> entries;
    for (int i = 0; i < copies; ++i)
        entries.push_back({.name = "bomb" + std::to_string(i) + ".bin", .data = data});
    // Built as an ordinary archive first: the other local headers and bodies remain in it, but no
    // record leads to them once the offsets are rewritten.
    std::string zip = build_zip(entries);
    const std::vector<size_t> records = central_records(zip);
    const uint32_t first_local = get32(zip, records[0] + 42);
    for (size_t record : records) put32(zip, record + 42, first_local);
    return zip;
}

// Runs an extraction from a file in a temporary folder and looks at what is left on disk, since a
// refused archive may already have written its earlier entries.
class HostileArchive : public ::testing::Test {
protected:
    Result<std::vector<AssetContent>> extract(const std::string& zip) {
        // Replaces the archive of the previous call but leaves the destination alone: a test that
        // extracts more than once has to clear that itself.
        write_file(archive_, zip);
        return extract_zip(archive_, destination_);
    }
    std::string at(const std::string& relative) const { return destination_ + "/" + relative; }
    // Sums the regular files at any depth. The iterator throws when the destination does not
    // exist, so call it only after an extraction that got as far as creating the folder.
    uintmax_t bytes_written() const {
        uintmax_t total = 0;
        for (const auto& entry : fs::recursive_directory_iterator(destination_))
            if (entry.is_regular_file()) total += entry.file_size();
        return total;
    }

    // Declared first because the two paths below are made from it.
    TempFolder temp_;
    std::string archive_ = temp_ / "asset.zip";
    std::string destination_ = temp_ / "out";
};

TEST_F(HostileArchive, EntriesWhoseDataOverlapAreRefused) {
    const std::string data(1 << 20, 'z');
    // Entry 1's stored data is a whole entry, and entry 2's record points into it ("quoted").
    const std::string quoted =
        build_zip({{.name = "c.bin", .data = "cccc", .method = ZipMethod::Store}})
            .substr(0, 30 + 5 + 4);
    std::string reaching =
        build_zip({{.name = "a.bin", .data = "aaaa", .method = ZipMethod::Store},
                   {.name = "b.bin", .data = quoted, .method = ZipMethod::Store},
                   {.name = "c.bin", .data = "cccc", .method = ZipMethod::Store}});
    // Each four-byte entry takes 30 + 5 + 4 = 39 bytes, so entry 1's local header starts at 39 and
    // its data at 39 + 35 = 74. Entry 2's record now names 74, where the quoted header lies inside
    // entry 1's data.
    put32(reaching, central_records(reaching)[2] + 42, (30 + 5 + 4) + (30 + 5));
    struct Case {
        std::string label;
        std::string zip;
        std::vector<std::string> written;  // by the entries before the refused one
    };
    const std::vector<Case> cases{
        {"twenty records, one body", shared_data_zip(data, 20), {"bomb0.bin"}},
        {"stored size reaching the next entry", reaching, {"a.bin", "b.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one destination, and files left by the previous one would be listed as
        // written by this one.
        fs::remove_all(destination_);
        auto result = extract(c.zip);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), "File cannot be extracted to destination file path");
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(destination_))
            written.push_back(entry.path().filename().string());
        // Directory iteration has no set order.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
    }
    // The folder still holds the last case's output, so this reads the entry written before the
    // overlap was met.
    EXPECT_EQ(read_file(at("a.bin")), "aaaa");
}

TEST_F(HostileArchive, EveryMethodStopsAtTheDeclaredSize) {
    const std::string data(12000, 'x');
    for (ZipMethod method :
         {ZipMethod::Store, ZipMethod::Deflate, ZipMethod::Bzip2, ZipMethod::Zstd}) {
        // One size below the 12000 bytes the data really has and one above, so both too much and
        // too little data are covered.
        for (uint32_t declared : {100u, 13000u}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(method)) + " declared " +
                         std::to_string(declared));
            fs::remove_all(destination_);
            std::string zip = build_zip({{.name = "first.txt", .data = "kept"},
                                         {.name = "liar.bin", .data = data, .method = method},
                                         {.name = "after.txt", .data = "never"}});
            declare_size(zip, 1, declared);
            auto result = extract(zip);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error_text(), "Zip archive inconsistent");
            EXPECT_EQ(read_file(at("first.txt")), "kept");
            // At most 100 bytes for the first size and 12000 for the second. The file has to exist
            // even though its entry failed, because file_size throws otherwise.
            EXPECT_LE(fs::file_size(at("liar.bin")), std::min<uintmax_t>(declared, data.size()));
            EXPECT_FALSE(fs::exists(at("after.txt")));
        }
    }
}

TEST_F(HostileArchive, TheBombWritesNoMoreThanItsFirstEntry) {
    const std::string data(4 << 20, 'z');
    auto result = extract(shared_data_zip(data, 20));
    ASSERT_FALSE(result.ok());
    // Twenty records claim 80 MiB between them. Exactly 4 MiB on disk means the first entry came
    // out whole and the refused one added nothing.
    EXPECT_EQ(bytes_written(), data.size());
}

}  // namespace
}  // namespace wf
