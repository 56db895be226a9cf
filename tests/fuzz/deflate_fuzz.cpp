// Every road of a deflate entry against zlib's streaming inflate of the same raw stream: the
// fuzzed stream is wrapped in ZIP entries with the CRC-32 and size of what zlib makes of it, and
// extract_zip installs zlib's bytes exactly when zlib reaches the stream's end, and refuses the
// entry otherwise. The first input byte picks how the stream is wrapped: alone (an entry decoded
// whole), behind stored blocks (streamed on the walking thread), or behind a block of long
// matches (streamed on a worker thread), and whether the declared size is one off. The reader's
// own stream gives the same verdict and text as the extraction.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/file_io.h"
#include "fuzz_check.h"
#include "library/archive/extract_zip.h"
#include "library/archive/zip_archive.h"
#include "library/zip_fixture/deflate_bits.h"
#include "library/zip_fixture/zip_fixture.h"

namespace fs = std::filesystem;

namespace {

// Larger outputs are skipped: a stream of long matches would make every run slow.
constexpr size_t kMaxOutput = 2 << 20;
// Past the size up to which entries are decoded whole.
constexpr size_t kPrefixSize = 300000;

struct Reference {
    bool accepted = false;
    bool too_large = false;
    std::string bytes;  // what zlib made, up to its verdict
};

Reference inflate_reference(const std::string& stream) {
    Reference reference;
    z_stream z{};
    FUZZ_CHECK(inflateInit2(&z, -MAX_WBITS) == Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    char buffer[16384];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int result = inflate(&z, Z_NO_FLUSH);
        reference.bytes.append(buffer, sizeof buffer - z.avail_out);
        if (reference.bytes.size() > kMaxOutput) {
            reference.too_large = true;
            break;
        }
        if (result == Z_STREAM_END) reference.accepted = true;
        if (result != Z_OK) break;  // the end, a fault, or no more input
    }
    inflateEnd(&z);
    return reference;
}

std::string stored_prefix() {
    wf::test::DeflateBits bits;
    std::string block(kPrefixSize / 5, '\0');
    for (int i = 0; i < 5; ++i) {
        for (size_t j = 0; j < block.size(); ++j)
            block[j] = static_cast<char>((j * 2654435761u + i) >> 13);
        bits.stored(block, false);
    }
    return bits.bytes();
}

// 'x' and copies of it: few stored bytes for many decoded ones, so the entry goes to a worker.
// An empty stored block ends it on a byte boundary.
std::string coded_prefix() {
    wf::test::DeflateBits bits;
    bits.block_header(false, 1);
    bits.fixed_symbol('x');
    for (size_t made = 1; made < kPrefixSize; made += 258) {
        bits.fixed_symbol(285);  // length 258
        bits.fixed_distance(0);  // distance 1
    }
    bits.fixed_symbol(256);
    bits.stored("", false);
    return bits.bytes();
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    bool accepted = false;
    std::string error;
    std::string bytes;
};

// extract_zip's verdict, text and written bytes for an archive of the one entry.
Outcome extract(const std::string& archive) {
    std::string pattern = (fs::temp_directory_path() / "wrenfold-deflate-fuzz.XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    const fs::path root = pattern;
    wf::test::write_file((root / "a.zip").string(), archive);
    wf::Result<std::vector<wf::AssetContent>> result =
        wf::extract_zip((root / "a.zip").string(), (root / "out").string());
    Outcome outcome{result.ok(), result.ok() ? std::string() : result.error_text(),
                    read_whole(root / "out" / "e.bin")};
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return outcome;
}

// The reader's own stream of the entry, as every other road falls back to it.
Outcome read_through_reader(const std::string& archive) {
    const int fd = ::memfd_create("a.zip", 0);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(wf::write_all(fd, archive).ok());
    wf::Result<wf::ZipArchive> zip = wf::ZipArchive::from_file(wf::FileDescriptor(::dup(fd)));
    ::close(fd);
    FUZZ_CHECK(zip.ok());
    wf::Result<wf::ZipEntry> entry = zip->entry(0);
    FUZZ_CHECK(entry.ok());
    Outcome outcome;
    char buffer[65536];
    for (;;) {
        wf::Result<size_t> count = entry->reader.read(buffer, sizeof buffer);
        if (!count) {
            outcome.error = count.error_text();
            return outcome;
        }
        if (*count == 0) break;
        outcome.bytes.append(buffer, *count);
    }
    outcome.accepted = true;
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned choice = data[0];
    std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    static const std::string stored = stored_prefix();
    static const std::string coded = coded_prefix();
    switch (choice % 3) {
        case 1:
            stream = stored + stream;
            break;
        case 2:
            stream = coded + stream;
            break;
        default:
            break;
    }
    const Reference reference = inflate_reference(stream);
    if (reference.too_large) return 0;
    // One off the size zlib made: zlib's stream no longer matches the entry.
    const int size_change = (choice / 3) % 3 == 1 ? 1 : (choice / 3) % 3 == 2 ? -1 : 0;
    if (size_change < 0 && reference.bytes.empty()) return 0;
    wf::test::ZipFixtureEntry entry{.name = "e.bin",
                                    .data = reference.bytes,
                                    .method = wf::test::ZipMethod::Deflate,
                                    .stored_bytes = stream};
    if (size_change != 0)
        entry.declared_size = static_cast<uint32_t>(reference.bytes.size() + size_change);
    const std::string archive = wf::test::build_zip({entry});
    const bool accept = reference.accepted && size_change == 0;

    const Outcome extracted = extract(archive);
    FUZZ_CHECK(extracted.accepted == accept);
    if (accept) FUZZ_CHECK(extracted.bytes == reference.bytes);
    const Outcome read = read_through_reader(archive);
    FUZZ_CHECK(read.accepted == accept);
    if (accept) FUZZ_CHECK(read.bytes == reference.bytes);
    FUZZ_CHECK(read.error == extracted.error);
    return 0;
}
