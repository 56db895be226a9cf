#pragma once
// XXH64 with seed 0, fed a slice at a time: a Zstandard frame's content checksum is its low 32
// bits. Frames whose blocks are written without the decoder are checked here; libzstd keeps its own
// copy of the hash to itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wf {

class XxHash64 {
public:
    XxHash64() { reset(); }
    void reset();
    void update(std::string_view bytes);
    uint64_t digest() const;

private:
    std::array<uint64_t, 4> lanes_{};
    uint64_t total_ = 0;
    std::array<unsigned char, 32> pending_{};  // a stripe not yet whole
    size_t pending_size_ = 0;
};

}  // namespace wf
