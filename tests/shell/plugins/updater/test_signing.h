#pragma once
// Minisign files made in the test with a fresh Ed25519 key, to check the verifier against.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wf::updater::test {

struct TestKey {
    std::array<uint8_t, 8> key_id{};
    std::array<uint8_t, 32> private_key{};
    std::array<uint8_t, 32> public_key{};

    static TestKey generate(uint8_t id_byte);
    // Base64 of the public-key file.
    std::string public_key_setting() const;
    // Base64 of a signature file for `data`.
    std::string sign(std::string_view data, bool prehashed,
                     std::string_view trusted_comment = "timestamp:1") const;
};

std::string base64(std::string_view bytes);

}  // namespace wf::updater::test
