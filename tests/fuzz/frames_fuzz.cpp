// The connector's frame parser over any received bytes: the streaming scan reads at least what
// the one-shot parser reads, the receive buffer fed in two pieces agrees with the scan, and every
// frame read back re-encodes to the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
        // The streaming scan also steps over a start that cannot complete when a whole frame lies
        // behind it, where the strict parser stops: what the strict parser reads, the scan reads
        // first, in the same order.
        std::vector<std::string> good;
        for (const wf::Result<std::string>& frame : scan.frames)
            if (frame) good.push_back(*frame);
        FUZZ_CHECK(parsed->size() <= good.size());
        for (size_t i = 0; i < parsed->size() && i < good.size(); ++i)
            FUZZ_CHECK((*parsed)[i] == good[i]);
    }

    // The same bytes in two reads: a split anywhere gives the same frames, for a stream the strict
    // parser reads whole. (Around a stray start the reader resynchronises on what has arrived so
    // far, so for such streams the frames may depend on where the reads were cut.)
    bool all_good = true;
    for (const wf::Result<std::string>& frame : scan.frames) all_good = all_good && frame.ok();
    const bool read_whole = parsed && all_good && scan.consumed == bytes.size();
    const size_t split = size ? data[0] % (size + 1) : 0;
    wf::ReceiveBuffer buffer;
    buffer.append(bytes.substr(0, split));
    std::vector<wf::Result<std::string>> streamed = buffer.take_frames(protocol);
    buffer.append(bytes.substr(split));
    for (wf::Result<std::string>& frame : buffer.take_frames(protocol))
        streamed.push_back(std::move(frame));
    if (read_whole) {
        FUZZ_CHECK(streamed.size() == scan.frames.size());
        for (size_t i = 0; i < streamed.size(); ++i) {
            FUZZ_CHECK(streamed[i].ok() == scan.frames[i].ok());
            if (streamed[i]) FUZZ_CHECK(*streamed[i] == *scan.frames[i]);
        }
    }
    FUZZ_CHECK(buffer.pending_size() <=
               wf::kMaxFramePayload + protocol.header_len + protocol.trailer_len);
    return 0;
}
