#pragma once
// libbz2's streaming decoder over an entry's stored bytes: the reference for every bzip2 road.
// An entry is whole when the decoder reaches its stream's end; bytes after that end are never
// looked at, and stored bytes that run out before it are corrupt data, even when every byte of
// the entry has come out (libzip's own reader takes such a stream as ended).

#include <bzlib.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/result.h"

namespace wf {

class Bzip2StreamDecoder {
public:
    // Stored bytes read at a time: enough that the file is read in few calls.
    static constexpr size_t kInputChunk = 64 * 1024;

    Bzip2StreamDecoder();
    ~Bzip2StreamDecoder();
    Bzip2StreamDecoder(const Bzip2StreamDecoder&) = delete;
    Bzip2StreamDecoder& operator=(const Bzip2StreamDecoder&) = delete;

    // Decodes from the front of `input` (what is used is removed from it) into up to `capacity`
    // bytes of out; the bytes written, 0 when more input is needed or the stream has ended. Fails
    // with the reader's text, once the bytes that came out before the fault are handed out.
    Result<size_t> decode(std::string_view& input, char* out, size_t capacity);
    bool ended() const { return ended_; }

private:
    bz_stream stream_{};
    bool ready_ = false;
    bool ended_ = false;
    std::optional<int> fault_;  // the libzip error code of a fault found after bytes came out
};

}  // namespace wf
