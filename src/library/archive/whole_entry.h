#pragma once
// Decodes a compressed entry that fits in memory in one call per step: its stored bytes read
// whole, decoded into a buffer of the entry's known size, and the CRC-32 checked. An entry that
// this road refuses is refused for good, with the text the streaming reader gives for the same
// fault: every entry gets one verdict whatever road it takes. Only an entry the road does not
// handle (no memory for it, bytes it cannot read here) gives nothing, and the caller reads it
// through the streaming reader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "library/archive/deflate/raw_inflater.h"
#include "library/archive/entry_stream.h"
#include "library/archive/zip_archive.h"
#include "library/archive/zstd/zstd_feed.h"

namespace wf {

// Memory a whole decode of the entry takes: its stored bytes and its decoded bytes.
uint64_t whole_decode_bytes(const ZipEntryData& data);

// Buffers a thread keeps from entry to entry: fresh memory for every entry would be paid for
// again in page faults. Unused bytes are never read, so nothing is cleared.
class EntryBuffers {
public:
    // At least `size` bytes, or null when that much cannot be had.
    char* stored(uint64_t size) { return grow(stored_, stored_capacity_, size); }
    char* decoded(uint64_t size) { return grow(decoded_, decoded_capacity_, size); }
    // Gives the memory back when it holds more than `keep` bytes.
    void trim(uint64_t keep);
    EntryStream& stream() { return stream_; }
    RawInflater& inflater() { return inflater_; }
    // The decoded bytes that the streaming reader hands out before it meets the fault of an
    // entry this road refused: they stay in the target as the reader's would. Empty when the
    // road does not know them.
    std::string_view refused_output() const { return refused_output_; }
    void set_refused_output(std::string_view bytes) { refused_output_ = bytes; }
    ZstdContext& zstd() { return zstd_; }

private:
    static char* grow(std::unique_ptr<char[]>& buffer, uint64_t& capacity, uint64_t size);
    std::unique_ptr<char[]> stored_;
    std::unique_ptr<char[]> decoded_;
    uint64_t stored_capacity_ = 0;
    uint64_t decoded_capacity_ = 0;
    EntryStream stream_;
    RawInflater inflater_;
    std::string_view refused_output_;  // into decoded_
    ZstdContext zstd_;
};

// The entry's decoded bytes, checked against its size and CRC-32, in one of `buffers`; nothing
// when this road does not handle the entry; the reader's error when the entry is refused.
Result<std::optional<std::string_view>> decode_whole_entry(ZipArchive& archive, uint64_t index,
                                                           const ZipEntryData& data,
                                                           EntryBuffers& buffers);

}  // namespace wf
