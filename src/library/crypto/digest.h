#pragma once
// SHA-256 and the standard Base64 text, as the snapshot files use them.

#include <cstdint>
#include <span>
#include <string>

namespace wf {

// The SHA-256 digest as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::span<const uint8_t> bytes);
// RFC 4648 section 4: standard alphabet, "=" padding, one line.
std::string encode_base64(std::span<const uint8_t> bytes);

}  // namespace wf
