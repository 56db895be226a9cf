// One verdict for every deflate entry, zlib's, whatever road the entry takes: decoded whole (a
// small entry), streamed behind stored blocks (on the walking thread) or behind long matches (on
// a worker), or read through the reader's own stream. Each shape is the smallest stream that
// shows it, declared with the bytes a looser decoder makes of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/archive/extract_zip.h"
#include "library/archive/reader_reading.h"
#include "library/archive/zip_archive.h"
#include "library/zip_fixture/deflate_bits.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::DeflateBits;
using test::ZipFixtureEntry;
using test::ZipMethod;

// Past the size up to which entries are decoded whole.
constexpr size_t kPrefixSize = 300000;

// What goes before a shape: its stream (ending on a byte boundary, not the last block) and bytes.
struct Prefix {
    std::string label;
    DeflateBits stream;
    std::string bytes;
};

std::vector<Prefix> prefixes() {
    std::vector<Prefix> all(3);
    all[0].label = "decoded whole";
    all[1].label = "streamed behind stored blocks";
    for (int i = 0; i < 5; ++i) {
        std::string block(kPrefixSize / 5, '\0');
        for (size_t j = 0; j < block.size(); ++j)
            block[j] = static_cast<char>((j * 2654435761u + i) >> 13);
        all[1].stream.stored(block, false);
        all[1].bytes += block;
    }
    all[2].label = "streamed on a worker behind long matches";
    all[2].stream.block_header(false, 1);
    all[2].stream.fixed_symbol('x');
    all[2].bytes = "x";
    while (all[2].bytes.size() < kPrefixSize) {
        all[2].stream.fixed_symbol(285);  // length 258
        all[2].stream.fixed_distance(0);  // distance 1
        all[2].bytes.append(258, 'x');
    }
    all[2].stream.fixed_symbol(256);
    all[2].stream.stored("", false);
    return all;
}

struct Shape {
    std::string label;
    // Appends the shape's blocks; appends to `declared` the bytes the entry claims.
    std::function<void(DeflateBits& stream, std::string& declared)> write;
    // Bytes cut off the stream's end, bytes added after it, and a change of the declared size.
    size_t cut = 0;
    std::string trailing;
    int size_change = 0;
    std::string refusal;       // empty: installed
    bool first_bytes = false;  // a shape of the stream's first bytes: shown without a prefix
    bool wrong_crc = false;    // the entry declares a CRC-32 other than its bytes'
};

void copy_back(std::string& out, size_t distance, size_t length) {
    for (size_t i = 0; i < length; ++i) out += out[out.size() - distance];
}

void abc_block(DeflateBits& stream, std::string& declared) {
    stream.block_header(true, 1);
    for (char c : std::string("abc")) stream.fixed_symbol(static_cast<unsigned char>(c));
    stream.fixed_symbol(256);  // seven zero bits
    declared += "abc";
}

std::vector<Shape> shapes() {
    std::vector<Shape> all;
    for (unsigned symbol : {286u, 287u})
        all.push_back({"length symbol " + std::to_string(symbol) + " in a fixed block",
                       [symbol](DeflateBits& stream, std::string& declared) {
                           stream.block_header(true, 1);
                           stream.fixed_symbol('a');
                           stream.fixed_symbol(symbol);  // read as length 258 by libdeflate
                           stream.fixed_distance(0);
                           stream.fixed_symbol(256);
                           declared += 'a';
                           copy_back(declared, 1, 258);
                       },
                       0, "", 0, "Zlib error: data error"});
    for (unsigned symbol : {30u, 31u})
        all.push_back({"distance symbol " + std::to_string(symbol) + " in a fixed block",
                       [symbol](DeflateBits& stream, std::string& declared) {
                           const std::string reachable(50000, 'r');
                           stream.stored(reachable, false);
                           declared += reachable;
                           stream.block_header(true, 1);
                           stream.fixed_symbol(257);  // length 3
                           stream.fixed_distance(symbol);
                           stream.bits(0, 13);  // libdeflate: distance 32769 or 49153
                           stream.fixed_symbol(256);
                           copy_back(declared, symbol == 30 ? 32769 : 49153, 3);
                       },
                       0, "", 0, "Zlib error: data error"});
    all.push_back({"a distance before the first byte",
                   [](DeflateBits& stream, std::string& declared) {
                       stream.block_header(true, 1);
                       stream.fixed_symbol('a');
                       stream.fixed_symbol(257);
                       stream.fixed_distance(1);  // distance 2
                       stream.fixed_symbol(256);
                       declared += "aaaa";
                   },
                   0, "", 0, "Zlib error: data error", true});
    all.push_back({"cut short where the missing bits are zeros", abc_block, 1, "", 0,
                   "Zlib error: data error"});
    all.push_back({"bytes after the stream's end", abc_block, 0, "trailing", 0, ""});
    all.push_back(
        {"ending before the declared size", abc_block, 0, "", 1, "Zip archive inconsistent"});
    all.push_back(
        {"going on past the declared size", abc_block, 0, "", -1, "Zip archive inconsistent"});
    // zlib knows nothing of the entry's CRC-32: each road checks it.
    all.push_back(
        {"CRC-32 that the bytes do not match", abc_block, 0, "", 0, "CRC error", false, true});
    all.push_back({"a reserved block type",
                   [](DeflateBits& stream, std::string&) { stream.block_header(true, 3); }, 0, "",
                   0, "Zlib error: data error"});
    return all;
}

class DeflateVerdict : public ::testing::Test {
protected:
    test::TempFolder temp_;
    std::string archive_ = temp_ / "asset.zip";
    std::string destination_ = temp_ / "out";
};

TEST_F(DeflateVerdict, EveryRoadGivesZlibsVerdict) {
    for (const Shape& shape : shapes()) {
        for (Prefix& prefix : prefixes()) {
            if (shape.first_bytes && !prefix.bytes.empty()) continue;
            SCOPED_TRACE(shape.label + ", " + prefix.label);
            std::string declared = prefix.bytes;
            shape.write(prefix.stream, declared);
            std::string stream = prefix.stream.bytes();
            stream.resize(stream.size() - shape.cut);
            stream += shape.trailing;
            ZipFixtureEntry entry{.name = "e.bin",
                                  .data = declared,
                                  .method = ZipMethod::Deflate,
                                  .wrong_crc = shape.wrong_crc,
                                  .stored_bytes = stream};
            if (shape.size_change != 0)
                entry.declared_size = static_cast<uint32_t>(declared.size() + shape.size_change);
            test::write_file(archive_, test::build_zip({entry}));
            fs::remove_all(destination_);

            const auto [reader_error, reader_bytes] = test::read_through_reader(archive_);
            EXPECT_EQ(reader_error, shape.refusal);
            Result<std::vector<AssetContent>> result = extract_zip(archive_, destination_);
            EXPECT_EQ(result.ok() ? std::string() : result.error_text(), shape.refusal);
            // A refused entry keeps what the reader handed out before its fault.
            const std::string written = test::read_file(destination_ + "/e.bin");
            EXPECT_EQ(written, shape.refusal.empty() ? declared : reader_bytes);
            if (shape.refusal.empty()) {
                EXPECT_EQ(reader_bytes, declared);
            }
        }
    }
}

}  // namespace
}  // namespace wf
