/*
 * Sets up one zlib stream on first use and resets it for later entries; also builds the error text
 * for refused data.
 */
#include "library/archive/deflate/raw_inflater.h"

#include <zip.h>

namespace wf {

std::string inflate_refusal_text() {
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, ZIP_ER_ZLIB, Z_DATA_ERROR);
    // Copied into a string before zip_error_fini releases the error's own text.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

RawInflater::~RawInflater() {
    if (stream_) inflateEnd(stream_.get());
}

z_stream* RawInflater::start() {
    if (stream_) return inflateReset(stream_.get()) == Z_OK ? stream_.get() : nullptr;
    auto stream = std::make_unique<z_stream>();
    // Negative window bits select raw deflate. stream_ is set only on success, so the destructor
    // never ends a stream that failed to start.
    if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK) return nullptr;
    stream_ = std::move(stream);
    return stream_.get();
}

}  // namespace wf
