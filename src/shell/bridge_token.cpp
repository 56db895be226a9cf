/*
 * Makes a token by drawing bytes from the system's random source and writing them as lower-case
 * hex.
 */
#include "shell/bridge_token.h"

#include <sys/random.h>

#include <cerrno>

#include "common/os_error.h"

namespace wf {

ssize_t system_random_fill(void* buffer, size_t size) {
    return getrandom(buffer, size, 0);
}

Result<std::string> random_token(const RandomFill& fill) {
    unsigned char bytes[16] = {};
    size_t filled = 0;
    // A fill may deliver less than asked, so each round requests only the rest: 10 bytes first
    // leaves 6.
    while (filled < sizeof bytes) {
        const ssize_t got = fill(bytes + filled, sizeof bytes - filled);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            return make_error("no random bytes for the page bridge: " + last_os_error_text());
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        // High half first: byte 0x3f becomes "3f".
        token.push_back(kHex[byte >> 4]);
        token.push_back(kHex[byte & 15]);
    }
    return token;
}

}  // namespace wf
