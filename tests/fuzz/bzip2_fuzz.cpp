// bzip2 payloads through every road of extract_zip against libbz2's streaming decoder: each
// payload, wrapped in ZIP entries with the size and CRC-32 of what libbz2 decodes it to, is
// installed with libbz2's bytes exactly when libbz2 reaches the stream's end without a fault, and
// refused otherwise. One archive holds it as it is (decoded whole: on the caller's thread, or on
// a worker from 256 KiB on), one with 64 MiB of zeros after it (too large to decode whole:
// streamed). The first input byte moves the declared size off the reference's by -1, 0 or +1; the
// rest is the payload.
#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "library/archive/bzip2/bzip2_decoder.h"
#include "library/archive/extract_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace {

// Larger outputs are declared at this size: the extraction then refuses them, as libbz2 decodes
// more than declared.
constexpr size_t kMaxDecoded = 4 << 20;
constexpr uint32_t kStreamedGap = 64u << 20;

struct Reference {
    bool accepted = false;
    std::string bytes;  // what libbz2 wrote, kMaxDecoded at most
};

// libbz2's stream fed the payload, then `zeros` zero bytes.
Reference reference_decode(const std::string& payload, size_t zeros) {
    static const std::string kZeros(64 * 1024, '\0');
    bz_stream stream{};
    FUZZ_CHECK(BZ2_bzDecompressInit(&stream, 0, 0) == BZ_OK);
    Reference reference;
    char chunk[64 * 1024];
    stream.next_in = const_cast<char*>(payload.data());
    stream.avail_in = static_cast<unsigned int>(payload.size());
    int status = BZ_OK;
    while (status == BZ_OK && reference.bytes.size() <= kMaxDecoded) {
        if (stream.avail_in == 0 && zeros > 0) {
            const size_t size = std::min(zeros, kZeros.size());
            stream.next_in = const_cast<char*>(kZeros.data());
            stream.avail_in = static_cast<unsigned int>(size);
            zeros -= size;
        }
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const unsigned int input_before = stream.avail_in;
        status = BZ2_bzDecompress(&stream);
        const size_t produced = sizeof chunk - stream.avail_out;
        reference.bytes.append(chunk, produced);
        // Nothing in, nothing out: the stored bytes ran out before the stream's end.
        if (status == BZ_OK && produced == 0 && stream.avail_in == input_before) break;
    }
    reference.accepted = status == BZ_STREAM_END && reference.bytes.size() <= kMaxDecoded;
    if (reference.bytes.size() > kMaxDecoded) reference.bytes.resize(kMaxDecoded);
    BZ2_bzDecompressEnd(&stream);
    return reference;
}

// What our decoder reads from the payload when it takes it for a whole stream (of at most
// kMaxDecoded bytes).
std::optional<std::string> our_reading(const std::string& payload) {
    const std::unique_ptr<uint8_t[]> out(new uint8_t[kMaxDecoded]);
    const wf::Bzip2Decode decoded = wf::decode_bzip2(
        reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), out.get(), kMaxDecoded);
    using Outcome = wf::Bzip2Decode::Outcome;
    if (decoded.outcome != Outcome::Decoded && decoded.outcome != Outcome::Shorter)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.get()), decoded.written);
}

// The declared text. For a payload libbz2 refuses, what our decoder reads from it, if anything:
// declared so, only the verdict on the stream itself can refuse it. Else the reference's bytes,
// one byte shorter or longer when `shift` says so.
std::string declared_text(const Reference& reference, const std::optional<std::string>& ours,
                          uint8_t shift) {
    if (!reference.accepted && ours) return *ours;
    std::string declared = reference.bytes;
    if (shift % 3 == 1 && !declared.empty()) declared.pop_back();
    if (shift % 3 == 2) declared += 'x';
    return declared;
}

void check_extraction(const std::string& payload, uint32_t gap, const Reference& reference,
                      const std::string& declared) {
    const bool accepted = reference.accepted && declared == reference.bytes;
    const wf::test::TempFolder temp;
    const std::string archive = temp / "asset.zip";
    // A second entry: with two, entries from 256 KiB on go to the worker threads.
    wf::test::write_zip_with_gap(
        archive,
        {{.name = "z.txt", .data = "z", .method = wf::test::ZipMethod::Store},
         {.name = "entry.bin",
          .data = declared,
          .method = wf::test::ZipMethod::Bzip2,
          .stored_bytes = payload}},
        gap);
    const std::string destination = temp / "out";
    const wf::Result<std::vector<wf::AssetContent>> contents =
        wf::extract_zip(archive, destination);
    FUZZ_CHECK(contents.ok() == accepted);
    if (accepted) FUZZ_CHECK(wf::test::read_file(destination + "/entry.bin") == declared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t shift = data[0];
    const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::optional<std::string> ours = our_reading(payload);
    const Reference whole = reference_decode(payload, 0);
    check_extraction(payload, 0, whole, declared_text(whole, ours, shift));
    const Reference streamed = reference_decode(payload, kStreamedGap);
    check_extraction(payload, kStreamedGap, streamed, declared_text(streamed, ours, shift));
    return 0;
}
