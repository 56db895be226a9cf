#include "library/archive/deflate/raw_inflater.h"

namespace wf {

RawInflater::~RawInflater() {
    if (stream_) inflateEnd(stream_.get());
}

z_stream* RawInflater::start() {
    if (stream_) return inflateReset(stream_.get()) == Z_OK ? stream_.get() : nullptr;
    auto stream = std::make_unique<z_stream>();
    if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK) return nullptr;
    stream_ = std::move(stream);
    return stream_.get();
}

}  // namespace wf
