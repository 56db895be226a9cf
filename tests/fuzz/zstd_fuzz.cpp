// Every road a Zstandard entry can take against libzstd's streaming decoder with default
// parameters, and the format's window for matches: the same verdict and the same bytes. The
// reference is fed one byte per call, which keeps it on its buffered path (a call that holds a
// whole frame may take a one-shot path with checks of its own). The fuzzed bytes are an entry's
// stored bytes, wrapped in ZIP entries that declare the reference's size and CRC-32: as they are (a
// small entry, decoded whole on the caller's thread) and behind a frame of 256 KiB of RLE blocks (a
// large entry, streamed on a worker thread), each beside a stored entry. The first byte chooses a
// damaged CRC-32, the rest is the stored bytes.
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_sandbox.h"
#include "library/archive/extract_zip.h"
#include "library/archive/zip_archive.h"
#include "library/archive/zstd/zstd_window_watch.h"
#include "library/zip_fixture/zip_fixture.h"

namespace {

// Larger outputs make slow runs and say nothing new.
constexpr size_t kMaxOutput = 4 << 20;

struct Verdict {
    bool accepted = false;
    std::string bytes;  // all of them when accepted; those before the fault otherwise
};

// nullopt when the output would exceed kMaxOutput.
std::optional<Verdict> reference(std::string_view stored) {
    struct Free {
        void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
    };
    const std::unique_ptr<ZSTD_DCtx, Free> decoder(ZSTD_createDCtx());
    FUZZ_CHECK(decoder != nullptr);
    // libzstd takes a match that reaches past its frame's window whenever its buffer still holds
    // the bytes: the watch refuses it, as the format does.
    wf::ZstdWindowWatch watch;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    Verdict verdict;
    char out[4096];
    bool frame_open = true;  // nothing read is no stream end
    // The last round, with no input, takes out what the decoder still holds.
    for (size_t at = 0; at <= stored.size(); ++at) {
        const std::optional<size_t> allowed = watch.allowed(bytes + at, stored.size() - at);
        if (!allowed) return verdict;
        ZSTD_inBuffer in{stored.data() + at, at < stored.size() ? 1u : 0u, 0};
        for (;;) {
            ZSTD_outBuffer output{out, sizeof out, 0};
            const size_t before = in.pos;
            const size_t hint = ZSTD_decompressStream(decoder.get(), &output, &in);
            if (ZSTD_isError(hint)) return verdict;
            watch.took(in.pos - before);
            if (hint == 0) watch.restart();
            // A call that moves nothing (past the end of a frame) says nothing new.
            if (output.pos > 0 || in.pos != before) frame_open = hint != 0;
            verdict.bytes.append(out, output.pos);
            if (verdict.bytes.size() > kMaxOutput) return std::nullopt;
            if (output.pos < sizeof out && (in.pos == in.size || in.pos == before)) break;
        }
    }
    verdict.accepted = !frame_open;
    return verdict;
}

// A frame of 256 KiB in two RLE blocks, which makes any entry it leads large.
std::string large_lead() {
    const auto block = [](bool last) {
        const uint32_t header = (128u * 1024 << 3) | (1 << 1) | (last ? 1 : 0);
        return std::string{static_cast<char>(header & 0xff),
                           static_cast<char>((header >> 8) & 0xff), static_cast<char>(header >> 16),
                           'w'};
    };
    // Magic number, descriptor (no size, no checksum), a 256 KiB window.
    return std::string("\x28\xb5\x2f\xfd\x00\x40", 6) + block(false) + block(true);
}

// The entry's verdict through extract_zip, and through the archive reader's own stream.
void check_roads(const std::string& stored, const Verdict& expected, bool wrong_crc) {
    const bool accepted = expected.accepted && !wrong_crc;
    const std::string archive_bytes = wf::test::build_zip(
        {{.name = "entry.bin",
          .data = expected.bytes,
          .method = wf::test::ZipMethod::Zstd,
          .wrong_crc = wrong_crc,
          .stored_bytes = stored},
         // A second entry: extractions of one entry start no worker thread.
         {.name = "other.txt", .data = "other", .method = wf::test::ZipMethod::Store}});
    const wf::fuzz::MemoryFile archive(archive_bytes);
    const wf::fuzz::Sandbox sandbox;
    const auto contents = wf::extract_zip(archive.path(), sandbox.destination().string());
    FUZZ_CHECK(contents.ok() == accepted);
    if (accepted)
        FUZZ_CHECK(wf::test::read_file(sandbox.destination() / "entry.bin") == expected.bytes);

    wf::Result<wf::FileDescriptor> file = wf::open_archive_file(archive.path());
    FUZZ_CHECK(file.ok());
    wf::Result<wf::ZipArchive> reader = wf::ZipArchive::from_file(std::move(file).value());
    FUZZ_CHECK(reader.ok());
    wf::Result<wf::ZipEntry> entry = reader->entry(0);
    FUZZ_CHECK(entry.ok());
    std::string read;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        wf::Result<size_t> count = entry->reader.read(buffer.data(), buffer.size());
        if (!count) {
            FUZZ_CHECK(!accepted);
            return;
        }
        if (*count == 0) break;
        read.append(buffer.data(), *count);
    }
    FUZZ_CHECK(accepted);
    FUZZ_CHECK(read == expected.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool wrong_crc = (data[0] & 1) != 0;
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string large = large_lead() + stored;
    const std::optional<Verdict> small_verdict = reference(stored);
    const std::optional<Verdict> large_verdict = reference(large);
    if (!small_verdict || !large_verdict) return 0;
    // An entry of no stored bytes is a stored entry to the reader, whatever its method.
    if (!stored.empty()) check_roads(stored, *small_verdict, wrong_crc);
    check_roads(large, *large_verdict, wrong_crc);
    return 0;
}
