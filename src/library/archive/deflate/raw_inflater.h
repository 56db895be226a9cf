#pragma once
// zlib's inflate of a raw deflate stream (no zlib or gzip wrapper): the reference whose verdict
// and bytes every road of a deflate entry gives. One is kept from entry to entry, since setting
// zlib up allocates its state.

#include <zlib.h>

#include <memory>

namespace wf {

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
