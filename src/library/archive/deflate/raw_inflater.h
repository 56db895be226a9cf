#pragma once
// zlib's inflate of a raw deflate stream (no zlib or gzip wrapper): the reference whose verdict
// and bytes every road of a deflate entry gives. One is kept from entry to entry, since setting
// zlib up allocates its state.

#include <zlib.h>

#include <memory>
#include <string>

namespace wf {

// The reader's text for a deflate stream that zlib refuses, "Zlib error: data error": libzip's
// own for corrupt data. A stream cut short gets it too, as zlib's uncompress() answers a data
// error for one.
std::string inflate_refusal_text();

class RawInflater {
public:
    RawInflater() = default;
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    // zlib ready for a new stream, or null when it cannot be set up (no memory).
    z_stream* start();

private:
    std::unique_ptr<z_stream> stream_;
};

}  // namespace wf
