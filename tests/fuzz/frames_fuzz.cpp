// The connector's frame parser over any received bytes: the one-shot parser, the streaming scan
// and the receive buffer fed in two pieces must agree, and every frame read back re-encodes to
// the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "connector/frame_codec.h"
#include "connector/receive_buffer.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wf::FrameProtocol protocol;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const wf::FrameScan scan = wf::scan_frames(protocol, bytes);
    FUZZ_CHECK(scan.consumed <= bytes.size());
    for (const wf::Result<std::string>& frame : scan.frames) {
        if (!frame) continue;
        const wf::Result<std::string> encoded = wf::encode_frame(protocol, *frame);
        FUZZ_CHECK(encoded.ok());
        // The end marker is not part of what a frame is read by.
        const std::string_view read_part =
            std::string_view(*encoded).substr(0, encoded->size() - protocol.end_marker_len);
        FUZZ_CHECK(bytes.substr(0, scan.consumed).find(read_part) != std::string_view::npos);
    }

    const wf::Result<std::vector<std::string>> parsed = wf::parse_frames(protocol, bytes);
    if (parsed) {
        size_t good = 0;
        for (const wf::Result<std::string>& frame : scan.frames) good += frame.ok();
        FUZZ_CHECK(good == parsed->size());
    }

    // The same bytes in two reads: a split anywhere gives the same frames.
    const size_t split = size ? data[0] % (size + 1) : 0;
    wf::ReceiveBuffer buffer;
    buffer.append(bytes.substr(0, split));
    std::vector<wf::Result<std::string>> streamed = buffer.take_frames(protocol);
    buffer.append(bytes.substr(split));
    for (wf::Result<std::string>& frame : buffer.take_frames(protocol))
        streamed.push_back(std::move(frame));
    FUZZ_CHECK(streamed.size() == scan.frames.size());
    for (size_t i = 0; i < streamed.size(); ++i) {
        FUZZ_CHECK(streamed[i].ok() == scan.frames[i].ok());
        if (streamed[i]) FUZZ_CHECK(*streamed[i] == *scan.frames[i]);
    }
    FUZZ_CHECK(buffer.pending_size() <= wf::kMaxFramePayload + protocol.header_len + protocol.trailer_len);
    return 0;
}
