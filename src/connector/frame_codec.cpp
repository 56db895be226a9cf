#include "connector/frame_codec.h"

#include "connector/utf8_error.h"

namespace wf {
namespace {

uint16_t read_u16_be(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) |
                                 static_cast<uint8_t>(bytes[at + 1]));
}

void append_u16_be(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

// One complete frame at a start marker: its payload, or why it is refused.
Result<std::string> check_frame(std::string_view payload, uint16_t stored_checksum) {
    if (crc16(payload) != stored_checksum) return make_error(std::string(kCRCExceptionText));
    if (auto bad = utf8_error_text(payload)) return make_error(*bad);
    return std::string(payload);
}

enum class OnBadFrame { StopScan, SkipAndContinue };

// A whole frame at `p`: in the buffer, its checksum matching and its end marker in place.
bool is_whole_frame_at(const FrameProtocol& protocol, std::string_view buffer, size_t p) {
    const size_t overhead = protocol.header_len + protocol.trailer_len;
    if (buffer.size() - p < overhead ||
        buffer.compare(p, protocol.start_marker.size(), protocol.start_marker) != 0)
        return false;
    const size_t length = read_u16_be(buffer, p + protocol.length_offset);
    if (buffer.size() - p < overhead + length) return false;
    const size_t checksum_at = p + protocol.header_len + length;
    return buffer.compare(checksum_at + protocol.checksum_size, protocol.end_marker_len,
                          protocol.end_marker) == 0 &&
           crc16(buffer.substr(p + protocol.header_len, length)) ==
               read_u16_be(buffer, checksum_at);
}

bool whole_frame_follows(const FrameProtocol& protocol, std::string_view buffer, size_t from) {
    for (size_t q = buffer.find(protocol.start_marker, from); q != std::string_view::npos;
         q = buffer.find(protocol.start_marker, q + 1))
        if (is_whole_frame_at(protocol, buffer, q)) return true;
    return false;
}

FrameScan scan(const FrameProtocol& protocol, std::string_view buffer, OnBadFrame on_bad) {
    FrameScan result;
    const size_t n = buffer.size();
    const size_t overhead = protocol.header_len + protocol.trailer_len;
    const std::string_view marker = protocol.start_marker;
    size_t p = 0;
    while (n >= overhead && p <= n - overhead) {
        if (buffer.compare(p, marker.size(), marker) != 0) {
            ++p;
            continue;
        }
        const size_t length = read_u16_be(buffer, p + protocol.length_offset);
        const size_t frame_size = overhead + length;
        if (p + frame_size > n) {
            // Incomplete: wait for more bytes, unless a whole frame already lies behind it. Then
            // this start was stray bytes (a real frame would have arrived before the next one),
            // and waiting for its length would hold back every later frame.
            if (on_bad == OnBadFrame::SkipAndContinue &&
                whole_frame_follows(protocol, buffer, p + 1)) {
                ++p;
                continue;
            }
            break;
        }
        const size_t checksum_at = p + protocol.header_len + length;
        Result<std::string> frame = check_frame(buffer.substr(p + protocol.header_len, length),
                                                read_u16_be(buffer, checksum_at));
        if (frame.ok()) {
            result.frames.push_back(std::move(frame));
            p += frame_size;
            continue;
        }
        const bool checksum_failed = frame.error_text() == kCRCExceptionText;
        result.frames.push_back(std::move(frame));
        if (on_bad == OnBadFrame::StopScan) return result;
        // A frame with a bad checksum is dropped whole when its end marker sits where its length
        // says; otherwise the marker was probably stray bytes, so only the marker is skipped and
        // the frames it seemed to cover are still found.
        const size_t end_at = checksum_at + protocol.checksum_size;
        const bool framed =
            buffer.compare(end_at, protocol.end_marker_len, protocol.end_marker) == 0;
        p += (!checksum_failed || framed) ? frame_size : 1;
    }
    result.consumed = p;
    return result;
}

}  // namespace

uint16_t crc16(std::string_view bytes) {
    uint16_t reg = 0xFFFF;
    for (char ch : bytes) {
        const auto byte = static_cast<uint8_t>(ch);
        for (int bit = 7; bit >= 0; --bit) {
            const bool carry = (reg & 0x8000) != 0;
            reg = static_cast<uint16_t>((reg << 1) | ((byte >> bit) & 1));
            if (carry) reg ^= 0x1021;
        }
    }
    return reg;
}

Result<std::string> encode_frame(const FrameProtocol& protocol, std::string_view payload) {
    if (payload.size() > kMaxFramePayload)
        return make_error("message of " + std::to_string(payload.size()) +
                          " bytes is longer than the " + std::to_string(kMaxFramePayload) +
                          " bytes a frame can carry");
    std::string frame;
    frame.reserve(protocol.start_marker.size() + 4 + payload.size() + protocol.end_marker.size());
    frame += protocol.start_marker;
    append_u16_be(frame, static_cast<uint16_t>(payload.size()));
    frame += payload;
    append_u16_be(frame, crc16(payload));
    frame += protocol.end_marker;
    return frame;
}

Result<std::vector<std::string>> parse_frames(const FrameProtocol& protocol,
                                              std::string_view buffer) {
    FrameScan found = scan(protocol, buffer, OnBadFrame::StopScan);
    std::vector<std::string> texts;
    texts.reserve(found.frames.size());
    for (auto& frame : found.frames) texts.push_back(WF_TRY(std::move(frame)));
    return texts;
}

FrameScan scan_frames(const FrameProtocol& protocol, std::string_view buffer) {
    return scan(protocol, buffer, OnBadFrame::SkipAndContinue);
}

}  // namespace wf
