#pragma once
// A bzip2 entry decoded whole (whole_entry.h) with the verdict and the text that the streaming
// reader (bzip2_stream_decoder.h behind ZipEntryReader) gives for the same stored bytes.

#include <optional>
#include <string_view>

#include "common/result.h"
#include "library/archive/zip_archive.h"

namespace wf {

// `stored` holds data.compressed_size bytes, `out` room for data.size. The decoded bytes, checked
// against the entry's size and CRC-32; nothing when there was no memory to decode them here. On
// a refusal, `handed_out` is set to the bytes the streaming reader writes before it finds the
// fault.
Result<std::optional<std::string_view>> decode_bzip2_entry(const char* stored,
                                                           const ZipEntryData& data, char* out,
                                                           std::string_view& handed_out);

}  // namespace wf
