#pragma once
// An entry's decoded bytes on their way to its target: never more than the size the central
// directory declares, summed into a CRC-32 as they pass, and checked against both at the end.
// Pieces that are still in the input buffer (stored blocks) are gathered and written with one
// system call, without a copy of their own.

#include <sys/uio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/archive/zip_archive.h"

namespace wf {

class EntryOutput {
public:
    EntryOutput(int out, const ZipEntryData& data) : out_(out), data_(data) {}
    EntryOutput(const EntryOutput&) = delete;
    EntryOutput& operator=(const EntryOutput&) = delete;

    // Writes `bytes` after everything gathered so far. False on a write error and past the size.
    bool write(std::string_view bytes);
    // Takes `bytes` to write at the next flush; they must stay unchanged until then.
    bool gather(std::string_view bytes);
    bool flush();
    // Bytes the declared size has left.
    uint64_t room() const { return data_.size - produced_; }
    // Everything declared was written, and its CRC-32 is the one declared.
    bool complete() const {
        return gathered_count_ == 0 && produced_ == data_.size && crc_ == data_.crc;
    }

private:
    bool account(std::string_view bytes);

    int out_;
    const ZipEntryData& data_;
    uint64_t produced_ = 0;
    uint32_t crc_ = 0;
    std::array<iovec, 64> gathered_{};
    size_t gathered_count_ = 0;
};

}  // namespace wf
