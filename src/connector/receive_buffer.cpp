/*
 * Takes finished frames off the front of the buffered bytes; the results own their text, so they
 * outlast the erase.
 */
#include "connector/receive_buffer.h"

#include "connector/frame_codec.h"

namespace wf {

std::vector<Result<std::string>> ReceiveBuffer::take_frames(const FrameProtocol& protocol) {
    FrameScan scan = scan_frames(protocol, bytes_);
    bytes_.erase(0, scan.consumed);
    return std::move(scan.frames);
}

}  // namespace wf
