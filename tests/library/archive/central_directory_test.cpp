// Archives whose end records name the central directory in unusual or contradictory ways: the
// entries' names, sizes and data offsets must all come from the one directory that the reader
// lists, or the archive is refused.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/posix_handles.h"
#include "library/archive/extract_zip.h"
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
using test::ZipMethod;

constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

void put(std::string& out, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void put_at(std::string& bytes, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

uint64_t get_at(const std::string& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A stored archive taken apart: the local headers with their data, and each central record.
struct ArchiveParts {
    std::string locals;
    std::vector<std::string> records;
};

ArchiveParts stored_archive_parts(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<test::ZipFixtureEntry> entries;
    for (const auto& [name, data] : files)
        entries.push_back({.name = name, .data = data, .method = ZipMethod::Store});
    const std::string zip = build_zip(entries);
    const size_t directory = zip.find("PK\x01\x02");
    const size_t end = zip.rfind("PK\x05\x06");
    ArchiveParts parts{zip.substr(0, directory), {}};
    for (size_t at = directory; at < end;) {
        const size_t length =
            46 + get_at(zip, at + 28, 2) + get_at(zip, at + 30, 2) + get_at(zip, at + 32, 2);
        parts.records.push_back(zip.substr(at, length));
        at += length;
    }
    return parts;
}

std::string end_record(uint64_t entries, uint64_t size, uint64_t offset,
                       const std::string& comment = "") {
    std::string out = "PK\x05\x06";
    put(out, 0, 4);  // disks
    put(out, entries, 2);
    put(out, entries, 2);
    put(out, size, 4);
    put(out, offset, 4);
    put(out, comment.size(), 2);
    return out + comment;
}

std::string zip64_end_records(uint64_t at, uint64_t entries, uint64_t size, uint64_t offset) {
    std::string out = "PK\x06\x06";
    put(out, 44, 8);  // the record's size past this field
    put(out, 45, 2);  // made by
    put(out, 45, 2);  // needed
    put(out, 0, 8);   // disks
    put(out, entries, 8);
    put(out, entries, 8);
    put(out, size, 8);
    put(out, offset, 8);
    out += "PK\x06\x07";
    put(out, 0, 4);
    put(out, at, 8);
    put(out, 1, 4);
    return out;
}

// The record with the values named saturated and given in a zip64 extra field instead, in the
// standard's order: size, compressed size, local header offset.
std::string with_zip64_field(std::string record, bool sizes, bool offset) {
    std::string field;
    if (sizes) {
        put(field, get_at(record, 24, 4), 8);
        put(field, get_at(record, 20, 4), 8);
        put_at(record, 20, kSaturated32, 4);
        put_at(record, 24, kSaturated32, 4);
    }
    if (offset) {
        put(field, get_at(record, 42, 4), 8);
        put_at(record, 42, kSaturated32, 4);
    }
    std::string extra;
    put(extra, 0x0001, 2);
    put(extra, field.size(), 2);
    extra += field;
    put_at(record, 30, extra.size(), 2);
    return record.insert(46 + get_at(record, 28, 2), extra);
}

// Two entries and two one-entry directories: the 32-bit end record names the one of a.txt, the
// zip64 end record the one of b.txt. With `comment_names_b`, the comment holds one more end
// record, naming b.txt's directory alone: refusing the end record that names two directories is
// then what keeps b.txt out.
std::string two_directories_zip(bool comment_names_b = false) {
    const ArchiveParts parts = stored_archive_parts({{"a.txt", "AAAA"}, {"b.txt", "BBBB"}});
    const uint64_t a_directory = parts.locals.size();
    const uint64_t b_directory = a_directory + parts.records[0].size();
    const uint64_t zip64_end = b_directory + parts.records[1].size();
    return parts.locals + parts.records[0] + parts.records[1] +
           zip64_end_records(zip64_end, 1, parts.records[1].size(), b_directory) +
           end_record(1, parts.records[0].size(), a_directory,
                      comment_names_b ? end_record(1, parts.records[1].size(), b_directory) : "");
}

std::string plain_end_record(uint64_t offset, uint64_t size) {
    return end_record(2, size, offset);
}

// a.txt and b.txt under one directory, their values moved to zip64 fields as asked, and the end
// records written by `end` from the directory's offset and size.
template <typename End>
std::string zip_with_end(End end, bool sizes_in_zip64 = false, bool offsets_in_zip64 = false) {
    const ArchiveParts parts = stored_archive_parts({{"a.txt", "AAAA"}, {"b.txt", "BBBB"}});
    std::string directory;
    for (const std::string& record : parts.records)
        directory += sizes_in_zip64 || offsets_in_zip64
                         ? with_zip64_field(record, sizes_in_zip64, offsets_in_zip64)
                         : record;
    return parts.locals + directory + end(parts.locals.size(), directory.size());
}

// Writes `pieces` at their offsets into a file of `size` bytes; the rest stays a hole.
void write_sparse_file(const std::string& path,
                       const std::vector<std::pair<uint64_t, std::string>>& pieces, uint64_t size) {
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(file.valid());
    for (const auto& [offset, bytes] : pieces)
        ASSERT_EQ(::pwrite(file.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)),
                  static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(size)), 0);
}

// One entry's record under the 32-bit end record and another's, of the same size and checksum,
// under an end record in the comment.
std::string directories_of_twins_zip() {
    const ArchiveParts parts = stored_archive_parts({{"a.txt", "AAAA"}, {"b.txt", "AAAA"}});
    const uint64_t a_directory = parts.locals.size();
    const uint64_t b_directory = a_directory + parts.records[0].size();
    return parts.locals + parts.records[0] + parts.records[1] +
           end_record(1, parts.records[0].size(), a_directory,
                      end_record(1, parts.records[1].size(), b_directory));
}

class CentralDirectory : public ::testing::Test {
protected:
    Result<std::vector<AssetContent>> extract(const std::string& zip) {
        fs::remove_all(destination_);
        write_file(archive_, zip);
        return extract_zip(archive_, destination_);
    }
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        if (fs::exists(destination_))
            for (const auto& entry : fs::directory_iterator(destination_))
                names.push_back(entry.path().filename().string() + "=" + read_file(entry.path()));
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp_;
    std::string archive_ = temp_ / "asset.zip";
    std::string destination_ = temp_ / "out";
};

TEST_F(CentralDirectory, EveryEntryComesFromTheOneDirectoryTheArchiveNames) {
    const std::string end_signature = "PK\x05\x06";
    struct Case {
        std::string label;
        std::string zip;
        std::vector<std::string> written;  // empty: refused as inconsistent
    };
    const std::vector<Case> cases{
        {"32-bit and zip64 end records naming different directories", two_directories_zip(), {}},
        {"those two end records, the comment's end record naming the zip64 one's directory",
         two_directories_zip(true),
         {}},
        {"zip64 end record agreeing with the 32-bit one",
         zip_with_end([](uint64_t offset, uint64_t size) {
             return zip64_end_records(offset + size, 2, size, offset) + end_record(2, size, offset);
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"zip64 end record behind saturated 32-bit fields",
         zip_with_end([](uint64_t offset, uint64_t size) {
             return zip64_end_records(offset + size, 2, size, offset) +
                    end_record(kSaturated16, kSaturated32, kSaturated32);
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"32-bit end record naming the first record alone",
         zip_with_end([](uint64_t offset, uint64_t size) {
             return zip64_end_records(offset + size, 2, size, offset) +
                    end_record(1, size / 2, offset);  // both records are as long
         }),
         {}},
        {"an end record signature in the comment",
         zip_with_end([&](uint64_t offset, uint64_t size) {
             return end_record(2, size, offset, "see " + end_signature + std::string(18, 'x'));
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"an empty end record in the comment",
         zip_with_end([&](uint64_t offset, uint64_t size) {
             return end_record(2, size, offset, end_record(0, 0, 0));
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"a copy of the end record in the comment",
         zip_with_end([&](uint64_t offset, uint64_t size) {
             return end_record(2, size, offset, end_record(2, size, offset));
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"the comment's end record naming the second record alone",
         zip_with_end([&](uint64_t offset, uint64_t size) {
             const uint64_t half = size / 2;  // both records are as long
             return end_record(2, size, offset, end_record(1, half, offset + half));
         }),
         {}},
        {"the comment's end record naming a directory of the same sizes and checksums",
         directories_of_twins_zip(),
         {}},
        {"the comment's end record naming the directory and more",
         zip_with_end([&](uint64_t offset, uint64_t size) {
             return end_record(2, size, offset, end_record(2, size + 4, offset));
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"an empty end record in the comment, the first local header damaged",
         [&] {
             std::string zip = zip_with_end([&](uint64_t offset, uint64_t size) {
                 return end_record(2, size, offset, end_record(0, 0, 0));
             });
             zip[3] = 0x7f;
             return zip;
         }(),
         {}},
        {"65536 bytes after the end record",
         zip_with_end([](uint64_t offset, uint64_t size) {
             return end_record(2, size, offset) + std::string(65536, '\0');
         }),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"local header offsets in zip64 fields",
         zip_with_end(plain_end_record, false, true),
         {"a.txt=AAAA", "b.txt=BBBB"}},
        {"sizes and local header offsets in zip64 fields",
         zip_with_end(plain_end_record, true, true),
         {"a.txt=AAAA", "b.txt=BBBB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file(archive_, c.zip);
        const Status checked = validate_zip(archive_);
        auto result = extract(c.zip);
        const std::string refused = "Zip archive inconsistent";
        const std::string verdict = result.ok() ? "extracted" : result.error_text();
        if (c.written.empty()) {
            EXPECT_EQ(checked.ok() ? "passed" : checked.error_text(),
                      "Failed to read file as a ZIP archive: " + refused);
            EXPECT_EQ(verdict, refused);
        } else {
            EXPECT_TRUE(checked.ok()) << checked.error_text();
            EXPECT_EQ(verdict, "extracted");
            EXPECT_EQ(result.ok() ? result->size() : 0, c.written.size());
        }
        EXPECT_EQ(written(), c.written);
    }
}

// A directory of `records` one-byte entries whose records are 64 KiB each (their comments left
// as holes of the file), plus `extra` comment bytes in the last record; `end` writes the end
// records from the directory's offset and size.
template <typename End>
void write_large_directory_zip(const std::string& path, size_t records, uint64_t extra, End end) {
    constexpr uint64_t kRecordLength = 64 << 10;
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < records; ++i) files.push_back({"e" + std::to_string(10000 + i), "x"});
    const ArchiveParts parts = stored_archive_parts(files);
    std::vector<std::pair<uint64_t, std::string>> pieces{{0, parts.locals}};
    uint64_t at = parts.locals.size();
    for (size_t i = 0; i < records; ++i) {
        std::string record = parts.records[i];
        const uint64_t length = kRecordLength + (i + 1 == records ? extra : 0);
        put_at(record, 32, length - record.size(), 2);  // comment length
        pieces.push_back({at, record});
        at += length;
    }
    const std::string end_records = end(parts.locals.size(), at - parts.locals.size());
    pieces.push_back({at, end_records});
    write_sparse_file(path, pieces, at + end_records.size());
}

TEST_F(CentralDirectory, ADirectoryOfUpTo64MiBIsReadAndALargerOneRefused) {
    const auto end = [](uint64_t offset, uint64_t size) { return end_record(1024, size, offset); };
    write_large_directory_zip(archive_, 1024, 0, end);
    auto result = extract_zip(archive_, destination_);
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(result->size(), 1024u);
    EXPECT_EQ(read_file(destination_ + "/e11023"), "x");

    write_large_directory_zip(archive_, 1024, 1, end);
    const Status checked = validate_zip(archive_);
    EXPECT_EQ(checked.ok() ? "passed" : checked.error_text(),
              "Failed to read file as a ZIP archive: Malloc failure");
}

// A 1 MiB directory whose end record's comment holds `claims` more end records, each naming all
// but its last few bytes: every one is read whole before it fails to parse, so together they read
// 64 MiB and more without any directory being larger than 1 MiB.
TEST_F(CentralDirectory, EveryDirectoryReadIsChargedToOne64MiBBudget) {
    constexpr size_t kRecords = 16;  // of 64 KiB
    const auto end_with_claims = [](size_t claims) {
        return [claims](uint64_t offset, uint64_t size) {
            std::string comment;
            for (size_t cut = 1; cut <= claims; ++cut)
                comment += end_record(kRecords, size - cut, offset);
            return end_record(kRecords, size, offset, comment);
        };
    };
    // 64 reads of up to 1 MiB.
    write_large_directory_zip(archive_, kRecords, 0, end_with_claims(63));
    auto result = extract_zip(archive_, destination_);
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(result->size(), kRecords);

    // One more passes 64 MiB.
    write_large_directory_zip(archive_, kRecords, 0, end_with_claims(64));
    const Status checked = validate_zip(archive_);
    EXPECT_EQ(checked.ok() ? "passed" : checked.error_text(),
              "Failed to read file as a ZIP archive: Malloc failure");
}

}  // namespace
}  // namespace wf
