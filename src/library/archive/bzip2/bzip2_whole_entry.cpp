/*
 * Decodes a whole entry in one call and turns the outcome into a libzip error text, an empty
 * optional or a view of the output. That view borrows out, so it lasts only as long as the buffer.
 */
#include "library/archive/bzip2/bzip2_whole_entry.h"

#include <libdeflate.h>
#include <zip.h>

#include "library/archive/bzip2/bzip2_decoder.h"

namespace wf {

Result<std::optional<std::string_view>> decode_bzip2_entry(const char* stored,
                                                           const ZipEntryData& data, char* out,
                                                           std::string_view& handed_out) {
    using Outcome = Bzip2Decode::Outcome;
    const Bzip2Decode decoded =
        decode_bzip2(reinterpret_cast<const uint8_t*>(stored), data.compressed_size,
                     reinterpret_cast<uint8_t*>(out), data.size);
    // Set before the outcome is examined, so each return below leaves it filled in.
    handed_out = std::string_view(out, decoded.written);
    switch (decoded.outcome) {
        case Outcome::NoMemory:
            return std::nullopt;
        case Outcome::Invalid:
            return make_error(reader_error_text(ZIP_ER_COMPRESSED_DATA));
        case Outcome::Longer:
            return make_error(reader_error_text(ZIP_ER_INCONS));
        // Both go on to the checksum: with 90 bytes written of 100 declared, a wrong CRC-32 yields
        // ZIP_ER_CRC, a matching one ZIP_ER_INCONS.
        case Outcome::Decoded:
        case Outcome::Shorter:
            break;
    }
    // The streaming reader checks the CRC-32 when the stream ends, and the size after it.
    if (libdeflate_crc32(0, out, decoded.written) != data.crc)
        return make_error(reader_error_text(ZIP_ER_CRC));
    if (decoded.outcome == Outcome::Shorter) return make_error(reader_error_text(ZIP_ER_INCONS));
    return std::string_view(out, data.size);
}

}  // namespace wf
