#pragma once
// The connector frame configuration: "!!L:", a 16-bit big-endian payload length, the payload, a
// 16-bit big-endian checksum and "E!!". Fixed at start-up, never changed afterwards.

#include <cstddef>
#include <string>

namespace wf {

struct FrameProtocol {
    std::string start_marker = "!!L:";
    std::string end_marker = "E!!";
    size_t length_offset = 4;
    size_t end_marker_len = 3;
    size_t length_size = 2;
    size_t checksum_size = 2;
    size_t header_len = 6;
    size_t trailer_len = 5;
};

}  // namespace wf
