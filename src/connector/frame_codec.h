#pragma once
// The connector frame: start marker, 16-bit big-endian payload length, payload, 16-bit big-endian
// crc16 of the payload, end marker. The connector plug-ins read and write the same bytes, so the
// layout and the checksum are fixed byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "connector/frame_protocol.h"

namespace wf {

// The length field is 16 bits wide.
inline constexpr size_t kMaxFramePayload = 65535;
// The display text of a checksum mismatch.
inline constexpr std::string_view kCRCExceptionText = "CRCException";

// Polynomial 0x1021, register seeded with 0xFFFF, message bits shifted in at the low end, no
// augmentation and no final XOR: none of the published CRC-16 variants, but what the plug-ins use.
uint16_t crc16(std::string_view bytes);

// One frame around `payload`. A payload longer than the length field can describe is refused
// rather than written with a wrapped length.
Result<std::string> encode_frame(const FrameProtocol& protocol, std::string_view payload);

// The payload texts of the complete frames in `buffer`, in order; a checksum mismatch
// ("CRCException") or a payload that is not UTF-8 fails the whole call. An incomplete frame at
// the end is not an error: it and what follows it are left unexamined.
Result<std::vector<std::string>> parse_frames(const FrameProtocol& protocol,
                                              std::string_view buffer);

// What a streaming reader needs instead: every complete frame reported on its own (a bad one
// does not hide the good ones around it), and how many leading bytes are done with. The bytes
// from `consumed` on are an incomplete frame or fewer bytes than the smallest frame.
struct FrameScan {
    std::vector<Result<std::string>> frames;
    size_t consumed = 0;
};
FrameScan scan_frames(const FrameProtocol& protocol, std::string_view buffer);

}  // namespace wf
