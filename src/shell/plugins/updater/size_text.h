#pragma once
// A size limit as the updater's errors say it: "512 MiB", or the bytes when not whole MiB.

#include <cstdint>
#include <string>

namespace wf::updater {

inline std::string size_text(uint64_t bytes) {
    constexpr uint64_t kMiB = 1 << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

}  // namespace wf::updater
