#pragma once
// Build-time search for the hash-and-displace perfect hash of the embedded table (see
// src/shell/embedded/path_hash.h for the lookup side).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace embedded {

struct PerfectHash {
    uint64_t key = 0;
    std::vector<std::pair<uint32_t, uint32_t>> displacements;  // per bucket
    std::vector<uint32_t> slot_entries;                        // slot -> key index
};

// One slot per key, about five keys per bucket. Throws if no key up to a bound works.
PerfectHash build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace embedded
