#pragma once
// The format allows no match to reach further back than its frame's window, and libzstd's
// decoders do not check it: they take any match that reaches into the history they happen to
// hold, which depends on how the frame was cut into calls and on how large an earlier frame made
// their buffer. The sequences of each compressed block are read here (RFC 8878, 3.1.1.3.2) so that
// such a match is refused whatever the decoder holds. Only offsets are looked at; literals and the
// execution of the sequences stay the decoder's.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wf {

class ZstdOffsetCheck {
public:
    // A frame starts, whose window is `window` bytes: the tables of the last one are gone.
    void start_frame(uint64_t window);

    enum class Verdict {
        Fits,     // every match stays within the window
        Exceeds,  // a match reaches further back: the frame is refused
        Unread,   // not read here; the decoder judges the block, and the rest of the frame
    };
    // Reads the content of a compressed block. After Unread every later block of the frame is
    // Unread too: the tables it would have set are not known.
    Verdict check_block(const unsigned char* block, size_t size);

    // The distribution of one code's symbols (literal lengths, offsets or match lengths) that a
    // block's sequences decode with, and its table of 2^log states, built when first needed.
    struct Table {
        unsigned log = 0;
        int16_t counts[64] = {};
        size_t count = 0;
        unsigned largest_symbol = 0;
        bool set = false;
        bool built = false;
        std::vector<unsigned char> symbol;
        std::vector<unsigned char> bits;
        std::vector<uint16_t> base;
    };

private:
    uint64_t window_ = 0;
    bool lost_ = false;
    Table literal_lengths_;
    Table offsets_;
    Table match_lengths_;
};

}  // namespace wf
