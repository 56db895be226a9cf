#pragma once
// Writes raw deflate streams bit by bit, for shapes no compressor makes: symbols outside the
// format, streams cut short, blocks of every type in any order.

#include <cstdint>
#include <string>
#include <string_view>

namespace wf::test {

class DeflateBits {
public:
    // `count` bits of `value`, least significant first (header fields, extra bits).
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1u);
    }
    // A Huffman code, most significant bit first.
    void code(uint32_t value, int length) {
        for (int i = length; i-- > 0;) put((value >> i) & 1u);
    }
    void block_header(bool final, unsigned type) {
        bits(final ? 1 : 0, 1);
        bits(type, 2);
    }
    // A literal/length symbol of the fixed code, 286 and 287 included.
    void fixed_symbol(unsigned symbol) {
        if (symbol < 144)
            code(0x30 + symbol, 8);
        else if (symbol < 256)
            code(0x190 + symbol - 144, 9);
        else if (symbol < 280)
            code(symbol - 256, 7);
        else
            code(0xc0 + symbol - 280, 8);
    }
    // A distance symbol of the fixed code, 30 and 31 included.
    void fixed_distance(unsigned symbol) { code(symbol, 5); }
    // A stored block: its header, the padding to the byte, the lengths and the bytes.
    void stored(std::string_view bytes, bool final) {
        block_header(final, 0);
        align();
        bits(static_cast<uint32_t>(bytes.size()), 16);
        bits(static_cast<uint32_t>(~bytes.size()) & 0xffffu, 16);
        out_ += bytes;
    }
    void align() {
        while (used_ != 0) put(0);
    }
    // The stream so far; a last partial byte is padded with zeros.
    std::string bytes() const { return used_ == 0 ? out_ : out_ + static_cast<char>(partial_); }

private:
    void put(unsigned bit) {
        partial_ |= bit << used_;
        if (++used_ == 8) {
            out_ += static_cast<char>(partial_);
            partial_ = used_ = 0;
        }
    }
    std::string out_;
    unsigned partial_ = 0;
    unsigned used_ = 0;
};

}  // namespace wf::test
