#pragma once
// Decodes an entry that fits in memory in one call per step: its stored bytes read whole, decoded
// into a buffer of the entry's known size, and the CRC-32 checked. Anything unexpected (a size
// other than the one claimed, damaged data, a CRC mismatch) gives nothing, and the caller reads
// the entry through the streaming reader, whose error texts and partial output are the reader's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "library/archive/zip_archive.h"

namespace wf {

// Memory a whole decode of the entry takes: its stored bytes and, unless stored as is, its
// decoded bytes.
uint64_t whole_decode_bytes(const ZipEntryData& data);

struct DecodedEntry {
    std::unique_ptr<char[]> stored;
    std::unique_ptr<char[]> decoded;
    std::string_view bytes;  // in one of the two
};

std::optional<DecodedEntry> decode_whole_entry(ZipArchive& archive, uint64_t index,
                                               const ZipEntryData& data);

}  // namespace wf
