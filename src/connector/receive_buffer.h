#pragma once
// The reader's receive buffer: bytes are appended as they arrive and complete frames are taken
// from the front, so a frame split across reads is kept until its last byte comes.
//
// Bounded by construction: skipped bytes and finished frames are dropped at once, and what stays
// is at most one incomplete frame (11 + 65,535 bytes) or the last few bytes before a possible
// start marker.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "connector/frame_protocol.h"

namespace wf {

class ReceiveBuffer {
public:
    void append(std::string_view bytes) { bytes_.append(bytes); }
    // Every complete frame now in the buffer, in order, each a text or the reason it was dropped.
    std::vector<Result<std::string>> take_frames(const FrameProtocol& protocol);
    size_t pending_size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

}  // namespace wf
