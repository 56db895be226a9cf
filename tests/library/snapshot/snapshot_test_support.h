/*
 * Reads and writes whole files byte for byte and decodes base64, so that tests can inspect what
 * was stored.
 */
#pragma once

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wf::test {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<uint8_t> decode_base64(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (length < 0) return {};
    // EVP_DecodeBlock counts padding as decoded zero bytes. For 40 characters ending in "==" it
    // reports 30, and taking off 2 leaves the 28 real ones.
    size_t padding = 0;
    if (text.ends_with("=="))
        padding = 2;
    else if (text.ends_with("="))
        padding = 1;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

}  // namespace wf::test
