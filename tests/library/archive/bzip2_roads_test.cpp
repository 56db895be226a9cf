// Every road a bzip2 entry can take through extract_zip gives libbz2's streaming verdict and
// bytes: decoded whole on the caller's thread, decoded whole on a worker thread, and streamed
// through libbz2 past the memory that entries decoded whole may take. A road that refuses an
// entry leaves the bytes the streaming reader hands out before it finds the fault.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/archive/bzip2_block_writer.h"
#include "library/archive/extract_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::Block;

enum class Road { Whole, WholeOnWorker, Stream };

// Entries from this size on go to a worker thread; those taking more than this memory (stored
// and decoded bytes) are streamed.
constexpr size_t kWorkerEntrySize = 256 * 1024;
constexpr size_t kWholeEntryLimit = 64u << 20;

// The rows of the last column "bac" lie on two cycles (rows 0 and 1, and row 2 alone), which no
// compressor writes: from the origin, row 0, libbz2 reads "aba" round and round its cycle, where
// a walk from both ends reads "abb". The checksums are those of `checksum_text`.
std::string two_cycle_stream(const std::string& checksum_text) {
    Block block;
    block.symbols = {2, 2, 3};
    block.origin = 0;
    block.checksum_text = checksum_text;
    return test::stream_of(block);
}

struct RoadCase {
    const char* name;
    Road road;
    std::string stream;
    std::string declared;  // the entry's size and CRC-32 are this text's
    // The bytes installed, or the reader's text and what stays in the target (when not all the
    // declared bytes).
    bool installed = false;
    std::string error = "";
    std::optional<std::string> left = std::nullopt;
};

std::vector<RoadCase> road_cases() {
    const auto cut = [](const std::string& data) {
        const std::string stream = test::bzip2_stream(data);
        return stream.substr(0, stream.size() - 3);
    };
    const std::string small = "a stream cut three bytes short, inside its checksum";
    std::vector<RoadCase> cases;
    for (Road road : {Road::Whole, Road::Stream}) {
        cases.push_back({"two cycles, checksums of the forward walk", road, two_cycle_stream("aba"),
                         "aba", true});
        // libbz2 hands the block's bytes out before it checks them.
        cases.push_back({"two cycles, checksums of a walk from both ends", road,
                         two_cycle_stream("abb"), "abb", false, "Compressed data invalid", "aba"});
    }
    // The text of four zero bytes ends where a count of further copies belongs. libbz2 takes the
    // count from the byte its walk reaches next (the text's first, 0): it writes the four, just
    // what was declared, then finds the count missing and hands none of them out.
    const std::string four_zeros(4, '\0');
    Block missing_count;
    missing_count.values = std::string(1, '\0');
    missing_count.symbols = test::run_of(4);
    missing_count.checksum_text = four_zeros;
    // In "xyaaaa" the count is read from "x": 120 copies more than the four, which overrun the
    // declared size before the count is found missing.
    Block count_from_first_byte = test::block_of("xyaaaa");
    count_from_first_byte.checksum_text = "xyaaaa";
    for (Road road : {Road::Whole, Road::Stream}) {
        cases.push_back({"four equal bytes ending the block, as many as declared", road,
                         test::stream_of(missing_count), four_zeros, false,
                         "Compressed data invalid", ""});
        cases.push_back({"four equal bytes ending the block, then a count past the declared size",
                         road, test::stream_of(count_from_first_byte), "xyaaaa", false,
                         "Zip archive inconsistent"});
    }
    const std::string digits = test::bzip2_stream("0123456789");
    for (Road road : {Road::Whole, Road::Stream}) {
        // The bytes up to the declared size come out before the one too many.
        cases.push_back({"one byte more than declared", road, digits, "012345678", false,
                         "Zip archive inconsistent"});
        cases.push_back({"one byte fewer than declared", road, digits, "0123456789x", false,
                         "CRC error", "0123456789"});
    }
    cases.push_back(
        {"cut short", Road::Whole, cut(small), small, false, "Compressed data invalid"});
    std::string worker(kWorkerEntrySize + 1000, 'w');
    cases.push_back({"cut short", Road::WholeOnWorker, cut(worker), std::move(worker), false,
                     "Compressed data invalid"});
    std::string streamed(kWholeEntryLimit, 's');
    cases.push_back({"cut short", Road::Stream, cut(streamed), std::move(streamed), false,
                     "Compressed data invalid"});
    return cases;
}

const char* road_name(Road road) {
    switch (road) {
        case Road::Whole:
            return "whole";
        case Road::WholeOnWorker:
            return "whole, on a worker";
        case Road::Stream:
            return "streamed";
    }
    return "";
}

TEST(Bzip2Roads, EveryRoadGivesLibbz2sVerdictAndBytes) {
    for (const RoadCase& c : road_cases()) {
        SCOPED_TRACE(std::string(c.name) + ", " + road_name(c.road));
        test::TempFolder temp;
        const std::string archive = temp / "asset.zip";
        const std::string destination = temp / "Oak";
        // Bytes after the stream's end are never read: they make an entry too large to be
        // decoded whole.
        const uint64_t stored_and_decoded = c.stream.size() + c.declared.size();
        const uint32_t gap = c.road == Road::Stream && stored_and_decoded <= kWholeEntryLimit
                                 ? static_cast<uint32_t>(kWholeEntryLimit)
                                 : 0;
        ASSERT_EQ(c.declared.size() >= kWorkerEntrySize,
                  c.road == Road::WholeOnWorker || stored_and_decoded > kWholeEntryLimit);
        // A second entry: with two, large entries go to the worker threads.
        test::write_zip_with_gap(archive,
                                 {{.name = "first.txt", .data = "kept"},
                                  {.name = "entry.bin",
                                   .data = c.declared,
                                   .method = test::ZipMethod::Bzip2,
                                   .stored_bytes = c.stream}},
                                 gap);
        const Result<std::vector<AssetContent>> result = extract_zip(archive, destination);
        const std::string written = test::read_file(destination + "/entry.bin");
        if (c.installed) {
            ASSERT_TRUE(result.ok()) << result.error_text();
            EXPECT_EQ(result->size(), 2u);
            EXPECT_TRUE(written == c.declared);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error_text(), c.error);
            EXPECT_TRUE(written == c.left.value_or(c.declared)) << written.size() << " bytes left";
        }
    }
}

}  // namespace
}  // namespace wf
