#pragma once
// The room one request's file is decoded into. Large rooms are kept for the next request when
// the response lets go of them: a fresh room of several hundred KiB per request costs a mapping
// and a page fault per page, which made serving a large file much slower than the decode itself.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace wf {

class DecodedBytes {
public:
    DecodedBytes() = default;
    // Room for `size` bytes (uninitialised): a kept room when one is large enough, else a new one.
    static DecodedBytes with_size(size_t size);

    DecodedBytes(DecodedBytes&& other) noexcept;
    DecodedBytes& operator=(DecodedBytes&& other) noexcept;
    DecodedBytes(const DecodedBytes&) = delete;
    DecodedBytes& operator=(const DecodedBytes&) = delete;
    ~DecodedBytes();

    uint8_t* data() { return storage_.get(); }
    const uint8_t* data() const { return storage_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    std::span<const uint8_t> bytes() const { return {data(), size_}; }

    bool operator==(const DecodedBytes& other) const;

private:
    std::unique_ptr<uint8_t[]> storage_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace wf
